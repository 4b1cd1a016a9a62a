/*
 * Replaces the global operator new and delete to count heap use on chosen threads and to make
 * large requests fail. The operators at the end funnel into `allocate` and `release`, which ask
 * `watching` whether the current thread counts. The totals are shared by all threads, while the
 * watch depth, the answer about the name and the failure limit belong to each thread.
 */
#include "allocation_counter.hpp"

#include <sys/prctl.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ostrel::testing {

namespace {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> frees{0};
// Only the pointer is kept, so the string must outlive the watch.
std::atomic<const char*> watched_prefix{nullptr};

// Constant-initialised, so reading them allocates nothing.
thread_local int watch_depth = 0;
thread_local int named_watch = -1;  // unknown until first asked
thread_local std::size_t failing_from = SIZE_MAX;

bool watching() {
  if (watch_depth > 0) return true;
  const char* prefix = watched_prefix.load(std::memory_order_relaxed);
  if (!prefix) return false;
  // Asked once per thread and then kept, so a thread needs its name before its first new or delete
  // under a prefix.
  if (named_watch < 0) {
    // Linux thread names take at most 16 bytes with their terminator. A stack buffer avoids
    // calling operator new from within itself.
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    named_watch = std::strncmp(name, prefix, std::strlen(prefix)) == 0 ? 1 : 0;
  }
  return named_watch == 1;
}

void* allocate(std::size_t size, std::size_t alignment) {
  // Counted before the limit is checked, so a refused request counts too.
  if (watching()) allocations.fetch_add(1, std::memory_order_relaxed);
  if (size >= failing_from) return nullptr;
  // malloc(0) may return null, which the callers would take for memory running out.
  if (size == 0) size = 1;
  // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become 128. Plain new passes
  // alignment 0 and takes malloc.
  void* memory = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                      : std::malloc(size);
  return memory;
}

void release(void* memory) {
  if (!memory) return;
  if (watching()) frees.fetch_add(1, std::memory_order_relaxed);
  // free accepts memory from both malloc and aligned_alloc, so the delete forms can ignore size
  // and alignment.
  std::free(memory);
}

}  // namespace

WatchAllocations::WatchAllocations() { ++watch_depth; }
WatchAllocations::~WatchAllocations() { --watch_depth; }

// Saves the limit in force before replacing it, so nested scopes restore the outer one.
FailLargeAllocations::FailLargeAllocations(std::size_t bytes) : outer_(failing_from) { failing_from = bytes; }
FailLargeAllocations::~FailLargeAllocations() { failing_from = outer_; }

void watch_threads_named(const char* prefix) { watched_prefix.store(prefix, std::memory_order_relaxed); }

std::size_t counted_allocations() { return allocations.load(); }
std::size_t counted_frees() { return frees.load(); }
void reset_allocation_counts() {
  allocations = 0;
  frees = 0;
}

}  // namespace ostrel::testing

using ostrel::testing::allocate;
using ostrel::testing::release;

void* operator new(std::size_t size) {
  if (void* memory = allocate(size, 0)) return memory;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which counts it once and throws on failure.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* memory = allocate(size, static_cast<std::size_t>(alignment))) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
