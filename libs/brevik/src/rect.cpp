/*
 * Gives the room left in the current ImGui window, from the cursor onwards, in screen coordinates.
 */
#include "brevik/rect.hpp"

namespace brevik {

Rect available_area() {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImVec2 room = ImGui::GetContentRegionAvail();
  return {start, {start.x + room.x, start.y + room.y}};
}

}  // namespace brevik
