#pragma once
// A list of rows of one height drawn only where the window shows them: a list the
// document sets the length of (65,536 ratios of an `equal` tuning, say) costs a
// frame no more than the rows on screen. The rows out of sight still take their
// room, so the scroll bar and what follows the list stay where they would be.

#include <cstddef>
#include <functional>

namespace tavrin::ui::widgets {

// Calls `row` with each index of 0 .. count - 1 that falls in the visible part of
// the window, in order; each call draws one row.
void visible_rows(std::size_t count, const std::function<void(std::size_t)>& row);

}  // namespace tavrin::ui::widgets
