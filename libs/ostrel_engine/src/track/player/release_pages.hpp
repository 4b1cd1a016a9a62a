#pragma once
// Handing the memory of samples that are no longer needed back to the system
// before their buffer is freed.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>

namespace ostrel::track::player::detail {

// Gives the whole memory pages inside `samples` back to the system, which then
// reads them as zeros. Unlike freeing a buffer, which one thread does alone,
// threads can do this for separate stretches at once.
inline void release_pages(std::span<const float> samples) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(samples.data());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + samples.size_bytes()) / page * page;
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace ostrel::track::player::detail
