#pragma once
// Where the tabs of one bar go: left to right, wrapping into further rows up to a
// limit; the last row holds whatever is left and slides so the active tab shows.

#include "brevik/rect.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace brevik::tiles {

struct TabRows {
  int rows = 1;
  std::vector<Rect> tabs;  // one per width, in order
};

// `room` is the bar's width less what is kept free at its end; tabs are `gap` apart.
TabRows arrange_tabs(ImVec2 origin, float room, std::span<const float> widths, int max_rows, float row_height,
                     float gap, std::optional<std::size_t> active);

}  // namespace brevik::tiles
