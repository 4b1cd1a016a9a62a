/*
 * Places a popup against its anchor, below it where it fits or where there is at least as much
 * room as above.
 */
#include "brevik/controls/popup_place.hpp"

#include <algorithm>

namespace brevik::controls {

PopupPlace popup_place(const Rect& anchor, ImVec2 wanted, const Rect& screen) {
  const float below = std::max(0.0f, screen.max.y - anchor.max.y);
  const float above = std::max(0.0f, anchor.min.y - screen.min.y);
  // With 80 below, 500 above and 200 wanted, it opens upward, its top 200 above the anchor.
  const bool downward = wanted.y <= below || below >= above;
  const float room = downward ? below : above;
  const float height = std::min(wanted.y, room);
  const float top = downward ? anchor.max.y : anchor.min.y - height;
  // The left edge wins for a popup wider than the screen.
  const float left = std::max(screen.min.x, std::min(anchor.min.x, screen.max.x - wanted.x));
  return {{left, top}, room};
}

PopupPlace popup_place(const Rect& anchor, ImVec2 wanted) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  return popup_place(anchor, wanted, Rect{{0.0f, 0.0f}, display});
}

}  // namespace brevik::controls
