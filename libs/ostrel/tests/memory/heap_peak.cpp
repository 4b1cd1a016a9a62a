/*
 * Replaces the global operator new and delete to keep a running count of live bytes and its
 * highest value. Both counters are atomic, as any thread may allocate. Memory from allocate must
 * return through release, which finds the size in front of the block.
 */
#include "heap_peak.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace ostrel::testing {

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

// Each block starts with its size, so that every form of delete can count it off.
constexpr std::size_t header = alignof(std::max_align_t);

// Returns the address just past the header, whose size keeps that address aligned for any ordinary
// type. Only the requested size is counted, not the header.
void* allocate(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + header));
  if (!block) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t now = held.fetch_add(size) + size;
  std::size_t highest = peak.load();
  // A failed exchange reloads highest, so the loop ends once another thread has stored a peak at
  // least as high.
  while (now > highest && !peak.compare_exchange_weak(highest, now)) {
  }
  return block + header;
}

void release(void* memory) {
  if (!memory) return;
  unsigned char* block = static_cast<unsigned char*>(memory) - header;
  held.fetch_sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

std::size_t heap_bytes() { return held.load(); }
std::size_t heap_peak() { return peak.load(); }
void reset_heap_peak() { peak = held.load(); }

}  // namespace ostrel::testing

using ostrel::testing::allocate;
using ostrel::testing::release;

// Over-aligned forms are left to the library: nothing measured here asks for them.
void* operator new(std::size_t size) {
  if (void* memory = allocate(size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
