#pragma once
// Rows that wrap in a narrow panel: the next item stays beside the last one only
// while it fits.

namespace brevik::controls {

// The screen x where a row of the current window ends: the right edge of its content
// (the visible width, however far the window is scrolled), or no bound at all in a
// window that sizes itself to its content (a menu, a popup, a tooltip), which grows
// to hold a row instead of wrapping it.
float row_end();

// Keeps the next item, `width` wide, on the row of the last one when it fits before
// the row's end less `margin`; otherwise it starts the next row (at the left of the
// enclosing group). Beside the last item it keeps `spacing` free (below 0: the
// style's item spacing).
void same_line_if_room(float width, float margin = 0.0f, float spacing = -1.0f);

}  // namespace brevik::controls
