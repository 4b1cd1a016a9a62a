#pragma once
// Counts the allocations and frees made on threads that have asked to be watched:
// this test executable replaces the global operator new and delete.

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

// Also watch every thread whose name starts with this (the output device's thread).
void watch_threads_named(const char* prefix);

std::size_t counted_allocations();
std::size_t counted_frees();
void reset_allocation_counts();

}  // namespace ostrel::testing
