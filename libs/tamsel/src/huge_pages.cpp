#include "tamsel/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace tamsel {

namespace {

constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;

}  // namespace

void advise_huge_pages(const void* data, std::size_t bytes) noexcept {
  // Only the huge pages wholly inside the buffer are advised: one reaching past it
  // would make memory around the buffer resident that nothing may ever write.
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + huge_page - 1) / huge_page * huge_page;
  const std::uintptr_t last = (begin + bytes) / huge_page * huge_page;
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace tamsel
