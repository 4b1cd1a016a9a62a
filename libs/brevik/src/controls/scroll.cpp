#include "brevik/controls/scroll.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "uikit/context.hpp"

namespace brevik::controls {

namespace {

// An offset the program asks for, within what the content allowed in the last frame
// (Dear ImGui would turn an offset past the range of its integers into garbage);
// -1 leaves that axis as it is.
float wanted(std::optional<float> offset, float last_max) {
  if (!offset || std::isnan(*offset)) return -1.0f;
  return std::clamp(*offset, 0.0f, last_max);
}

}  // namespace

Scroll scroll_area(uikit::WidgetId id, const std::function<void()>& content, const ScrollOptions& options) {
  ImVec2& last_max = uikit::current().memory().get_or_insert(id.with("brevik::scroll max"), ImVec2{0.0f, 0.0f});
  if (options.set_x || options.set_y) {
    ImGui::SetNextWindowScroll({wanted(options.set_x, last_max.x), wanted(options.set_y, last_max.y)});
  }
  Scroll scroll;
  if (ImGui::BeginChild(id.value, options.size, false, ImGuiWindowFlags_HorizontalScrollbar)) {
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    scroll.area = {position, {position.x + size.x, position.y + size.y}};
    content();
    scroll.offset = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    scroll.max_offset = {ImGui::GetScrollMaxX(), ImGui::GetScrollMaxY()};
    last_max = scroll.max_offset;
  }
  ImGui::EndChild();
  return scroll;
}

Scroll panel_body(uikit::WidgetId id, const Rect& panel, const std::function<void()>& content) {
  constexpr float margin = 6.0f;
  const Rect inside = panel.shrunk(margin);
  ImGui::SetCursorScreenPos(inside.min);
  // A panel squeezed under twice the margin still gets an area of its own: Dear ImGui
  // reads a size of 0 or less as the room left in the window.
  return scroll_area(id, content, {.size = {std::max(inside.width(), 1.0f), std::max(inside.height(), 1.0f)}});
}

}  // namespace brevik::controls
