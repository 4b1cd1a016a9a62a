#pragma once
// A rectangle of the screen in pixels, the "drawing area" the shell's operations
// receive: Dear ImGui has no area objects, so an area is the current window plus the
// rectangle inside it that the operation may fill.

#include <imgui.h>

#include <algorithm>

namespace brevik {

struct Rect {
  ImVec2 min;
  ImVec2 max;

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 size() const { return {width(), height()}; }
  ImVec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  // Edges included.
  bool contains(ImVec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  Rect shrunk(float amount) const {
    return {{min.x + amount, min.y + amount}, {max.x - amount, max.y - amount}};
  }
  bool operator==(const Rect& other) const {
    return min.x == other.min.x && min.y == other.min.y && max.x == other.max.x && max.y == other.max.y;
  }
};

// The area left in the current window from the cursor to the content's end.
Rect available_area();

}  // namespace brevik
