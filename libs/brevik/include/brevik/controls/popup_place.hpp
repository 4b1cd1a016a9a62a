#pragma once
// Where a pop-up list or menu opens against the control that opened it, so that it
// always stands inside the program's window: under the control when it fits there,
// else above it when there is more room above, and moved left rather than past the
// right edge. A pop-up taller than the room it gets is cut to that room and scrolls.

#include <imgui.h>

#include "brevik/rect.hpp"

namespace brevik::controls {

struct PopupPlace {
  ImVec2 position;   // the pop-up's top left corner
  float max_height;  // the room it may fill
};

// `wanted` is the pop-up's size (as last drawn, or as its rows will make it);
// `screen` the program's window.
PopupPlace popup_place(const Rect& anchor, ImVec2 wanted, const Rect& screen);

// The same inside the current display.
PopupPlace popup_place(const Rect& anchor, ImVec2 wanted);

}  // namespace brevik::controls
