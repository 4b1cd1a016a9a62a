#pragma once
// Counts the allocations and frees made on threads that have asked to be watched,
// and makes large allocations fail on a thread that asks for it: this test
// executable replaces the global operator new and delete.

#include <cstddef>

namespace ostrel::testing {

// Counts while alive, on the thread that made it.
class WatchAllocations {
 public:
  WatchAllocations();
  ~WatchAllocations();
  WatchAllocations(const WatchAllocations&) = delete;
  WatchAllocations& operator=(const WatchAllocations&) = delete;
};

// While alive, every allocation of at least `bytes` on the thread that made it
// fails, as when memory runs out.
class FailLargeAllocations {
 public:
  explicit FailLargeAllocations(std::size_t bytes);
  ~FailLargeAllocations();
  FailLargeAllocations(const FailLargeAllocations&) = delete;
  FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;

 private:
  std::size_t outer_;
};

// Also watch every thread whose name starts with this (the output device's thread).
void watch_threads_named(const char* prefix);

// Makes the memory behind the pointer look used, so an optimising compiler keeps a
// test's own allocation instead of removing the new and delete pair.
inline void keep_allocation(const void* pointer) { asm volatile("" : : "g"(pointer) : "memory"); }

std::size_t counted_allocations();
std::size_t counted_frees();
void reset_allocation_counts();

}  // namespace ostrel::testing
