#pragma once
// Asking the system to back a large buffer with huge pages. Writing a buffer of tens
// of megabytes for the first time costs one page fault per 4 KB page, and those
// faults, not the writing, are most of the time it takes to fill it; a huge page is
// a single fault for 2 MB.

#include <cstddef>

namespace tamsel {

// Advises huge pages for the whole pages inside the `bytes` at `data`; a buffer too
// small to hold one, or a system without them, is left as it is. Only the time of the
// first writes changes, never what the buffer holds.
void advise_huge_pages(const void* data, std::size_t bytes) noexcept;

}  // namespace tamsel
