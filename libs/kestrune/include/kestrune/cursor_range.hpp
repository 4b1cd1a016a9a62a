#pragma once
// The text area's caret and the other end of its selection, in characters.

#include <algorithm>
#include <cstddef>

namespace kestrune {

struct CursorRange {
  std::size_t cursor = 0;
  std::size_t other = 0;

  std::size_t first() const { return std::min(cursor, other); }
  std::size_t last() const { return std::max(cursor, other); }
  bool empty() const { return cursor == other; }
  bool operator==(const CursorRange&) const = default;
};

}  // namespace kestrune
