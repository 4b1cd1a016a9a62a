#pragma once
// One frame of a layout: tidy it, lay it out in the area, draw its tab bars, split
// handles and visible panes through the behaviour, and handle dragging tabs to other
// bars, to the edges of panes (a new split) and within their own bar.

#include "brevik/tiles/behavior.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::tiles {

// The height of one row of tabs.
float tab_row_height();

void show(Layout& layout, uikit::WidgetId tree_id, const Rect& area, Behavior& behavior);

}  // namespace brevik::tiles
