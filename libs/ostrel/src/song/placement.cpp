/*
 * Scans the overrides front to back, so the first of several with the same index wins.
 */
#include "ostrel/song/placement.hpp"

#include <algorithm>

namespace ostrel::song {

const NoteOverride* find_override(std::span<const NoteOverride> overrides, std::uint64_t index) {
  const auto found = std::ranges::find(overrides, index, &NoteOverride::index);
  return found == overrides.end() ? nullptr : &*found;
}

}  // namespace ostrel::song
