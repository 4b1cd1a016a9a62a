/*
 * Places tabs from left to right in rows, wrapping while more rows are allowed, and turns the
 * result into rectangles.
 */
#include "brevik/tiles/tab_rows.hpp"

#include <algorithm>

namespace brevik::tiles {

TabRows arrange_tabs(ImVec2 origin, float room, std::span<const float> widths, int max_rows, float row_height,
                     float gap, std::optional<std::size_t> active) {
  TabRows arranged;
  const int limit = std::max(max_rows, 1);
  std::vector<int> row_of(widths.size(), 0);
  std::vector<float> x_of(widths.size(), 0.0f);
  int row = 0;
  float x = 0.0f;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // The first tab of a row does not wrap, even if it is wider than the room.
    const bool overflows = x > 0.0f && x + widths[i] > room;
    if (overflows && row + 1 < limit) {
      ++row;
      x = 0.0f;
    }
    row_of[i] = row;
    x_of[i] = x;
    x += widths[i] + gap;
  }
  // At least one row, even without tabs.
  arranged.rows = row + 1;
  // The last row may run past the room; it slides left just enough to show the active tab.
  float slide = 0.0f;
  if (active && *active < widths.size() && row_of[*active] == row) {
    // With room 100, gap 2, one row and widths 60 and 50, the second tab starts at 62 and ends at
    // 112. If active it slides by 12 and ends at 100.
    slide = std::max(0.0f, x_of[*active] + widths[*active] - room);
  }
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const float left = origin.x + x_of[i] - (row_of[i] == row ? slide : 0.0f);
    const float top = origin.y + static_cast<float>(row_of[i]) * row_height;
    arranged.tabs.push_back({{left, top}, {left + widths[i], top + row_height}});
  }
  return arranged;
}

}  // namespace brevik::tiles
