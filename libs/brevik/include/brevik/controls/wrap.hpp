#pragma once
// Rows that wrap in a narrow panel: the next item stays beside the last one only
// while it fits.

namespace brevik::controls {

// Keeps the next item, `width` wide, on the row of the last one when it fits before
// the right edge of the content less `margin`; otherwise it starts the next row (at
// the left of the enclosing group).
void same_line_if_room(float width, float margin = 0.0f);

}  // namespace brevik::controls
