#pragma once
// Ways to group a panel's rows: a collapsible section whose open state is remembered
// under its id, and a group frame, a rounded border around a block of rows.

#include <functional>
#include <string_view>

#include "brevik/rect.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::controls {

// A header row with an arrow and the title; a click opens or closes the section.
// Result: whether it is open (its rows are then drawn by the caller, indented).
bool section(uikit::WidgetId id, std::string_view title, bool open_by_default = true);

// Draws `content` inside a rounded frame as wide as the room in the row; result: the
// frame's rectangle.
Rect group_frame(const std::function<void()>& content);

}  // namespace brevik::controls
