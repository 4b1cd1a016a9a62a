/*
 * Lays out panels along the sides of the available area, and a window that fills the main
 * viewport. Each panel reads its size from the context memory under its id, draws its content and
 * returns the rectangle it took. After a top or left panel the cursor stands past it; after a
 * bottom or right one it is back at the start of the room, so there the returned rectangle tells
 * what was taken. The order in which panels are shown therefore shapes the layout.
 */
#include "brevik/panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "brevik/widgets.hpp"
#include "uikit/context.hpp"

namespace brevik {

namespace panel {

namespace {

bool fixed(const SidePanel& panel) { return panel.min_size == panel.max_size; }

// std::clamp needs its upper bound to be no lower than the lower one, so a max_size below min_size
// counts as min_size.
float clamped(const SidePanel& panel, float size) { return std::clamp(size, panel.min_size, std::max(panel.min_size, panel.max_size)); }

void separator_line(ImVec2 from, ImVec2 to) {
  ImGui::GetWindowDrawList()->AddLine(from, to, ImGui::GetColorU32(ImGuiCol_Separator));
}

// Top and bottom panels: as wide as the room, as tall as the content (or fixed).
Rect show_across(const SidePanel& panel, const std::function<void()>& content) {
  const Rect room = available_area();
  auto& memory = uikit::current().memory();
  const float remembered = memory.get_or_insert(panel.id, panel.default_size.value_or(panel.min_size));
  // The content's height is known only after it has been drawn, so a bottom panel is placed by the
  // remembered height, and a change in content settles one frame later.
  const float guess = fixed(panel) ? panel.min_size : clamped(panel, remembered);
  const float top = panel.side == Side::Top ? room.min.y : room.max.y - guess;
  ImGui::SetCursorScreenPos({room.min.x, top});
  ImGui::PushID(static_cast<int>(panel.id.value));
  // The group turns the whole content into one item, whose size GetItemRectSize reports below;
  // another item drawn in between would be measured instead.
  ImGui::BeginGroup();
  content();
  ImGui::EndGroup();
  ImGui::PopID();
  const float height = fixed(panel) ? panel.min_size : clamped(panel, ImGui::GetItemRectSize().y);
  memory.set(panel.id, height);
  const Rect rect{{room.min.x, top}, {room.max.x, top + height}};
  if (panel.separator) {
    const float y = panel.side == Side::Top ? rect.max.y - 0.5f : rect.min.y + 0.5f;
    separator_line({rect.min.x, y}, {rect.max.x, y});
  }
  ImGui::SetCursorScreenPos(panel.side == Side::Top ? ImVec2{room.min.x, rect.max.y} : room.min);
  return rect;
}

// Left and right panels: a child window of the remembered width, with a handle on its
// inner edge when resizable.
Rect show_along(const SidePanel& panel, const std::function<void()>& content) {
  const Rect room = available_area();
  auto& memory = uikit::current().memory();
  float& width = memory.get_or_insert(panel.id, panel.default_size.value_or(panel.min_size));
  // The room limits the width first and the panel's bounds second, so min_size wins in a narrow
  // room: 200 in a room of 80 becomes 80, then 96 for a minimum of 96. The result overwrites the
  // remembered width, which does not spring back when the room grows.
  width = fixed(panel) ? panel.min_size : clamped(panel, std::min(width, room.width()));
  const float left = panel.side == Side::Left ? room.min.x : room.max.x - width;
  const Rect rect{{left, room.min.y}, {left + width, room.max.y}};
  ImGui::SetCursorScreenPos(rect.min);
  ImGui::BeginChild(panel.id.value, rect.size(), false);
  content();
  ImGui::EndChild();
  const float edge = panel.side == Side::Left ? rect.max.x : rect.min.x;
  if (panel.separator) separator_line({edge - 0.5f, rect.min.y}, {edge - 0.5f, rect.max.y});
  if (panel.resizable && !fixed(panel)) {
    // The handle straddles the edge, reaching grip_reach to either side, so part of it lies
    // outside the panel.
    const Rect handle{{edge - grip_reach, rect.min.y}, {edge + grip_reach, rect.max.y}};
    const widgets::Response response = widgets::interact(handle, panel.id.with("resize").value);
    if (response.hovered || response.held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    const float moved = ImGui::GetIO().MouseDelta.x;
    // Moving right widens a left panel and narrows a right one. The rectangle is already fixed, so
    // the new width shows in the next frame. A NaN would pass through the clamp and stick in the
    // memory, hence the check.
    if (response.held && !std::isnan(moved)) width = clamped(panel, width + (panel.side == Side::Left ? moved : -moved));
  }
  ImGui::SetCursorScreenPos(panel.side == Side::Left ? ImVec2{rect.max.x, room.min.y} : room.min);
  return rect;
}

SidePanel make(Side side, uikit::WidgetId area, std::string_view name) {
  SidePanel panel;
  panel.side = side;
  panel.id = area.with(name);
  if (side == Side::Left || side == Side::Right) {
    panel.resizable = true;
    panel.default_size = 200.0f;
    panel.min_size = 96.0f;
  }
  return panel;
}

}  // namespace

Rect SidePanel::show(const std::function<void()>& content) const {
  return side == Side::Top || side == Side::Bottom ? show_across(*this, content) : show_along(*this, content);
}

// Returns a changed copy. The start size counts only until a size is remembered for the id, and
// equal min and max make the panel fixed, whatever the start.
SidePanel SidePanel::sized(float start, float min, float max) const {
  SidePanel panel = *this;
  panel.default_size = start;
  panel.min_size = min;
  panel.max_size = max;
  return panel;
}

SidePanel top(uikit::WidgetId area, std::string_view name) { return make(Side::Top, area, name); }
SidePanel bottom(uikit::WidgetId area, std::string_view name) { return make(Side::Bottom, area, name); }
SidePanel left(uikit::WidgetId area, std::string_view name) { return make(Side::Left, area, name); }
SidePanel right(uikit::WidgetId area, std::string_view name) { return make(Side::Right, area, name); }

}  // namespace panel

void fill_window(std::string_view name, const std::function<void(const Rect&)>& body) {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport.Pos);
  ImGui::SetNextWindowSize(viewport.Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2{0.0f, 0.0f});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const std::string title(name);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  const bool visible = ImGui::Begin(title.c_str(), nullptr, flags);
  // Begin has already taken these styles for this window; popping them here keeps them from
  // reaching child windows and popups opened by the body.
  ImGui::PopStyleVar(3);
  if (visible) body(available_area());
  // ImGui wants End after each Begin, even when Begin returned false and the body was skipped.
  ImGui::End();
}

}  // namespace brevik
