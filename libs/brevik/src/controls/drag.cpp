#include "brevik/controls/drag.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "brevik/text.hpp"
#include "typed.hpp"
#include "uikit/context.hpp"

namespace brevik::controls {

namespace {

using detail::Kind;

// The value a drag started from; kept while the press lasts so the value follows the
// pointer's whole travel (whole numbers step cleanly, no rounding piles up).
struct DragStart {
  double value = 0.0;
};

// The framed box of the control, its value centred in it.
widgets::Response framed_box(uikit::WidgetId id, float width, const std::string& text) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImVec2 size{width, ImGui::GetFrameHeight()};
  ImGui::ItemSize(size, ImGui::GetStyle().FramePadding.y);
  const widgets::Response response = widgets::interact({start, {start.x + size.x, start.y + size.y}}, id.value);
  const ImU32 fill = ImGui::GetColorU32(response.held    ? ImGuiCol_FrameBgActive
                                        : response.hovered ? ImGuiCol_FrameBgHovered
                                                           : ImGuiCol_FrameBg);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(response.rect.min, response.rect.max, fill, ImGui::GetStyle().FrameRounding);
  const std::string displayed = text::displayable(text);
  const ImVec2 text_size = ImGui::CalcTextSize(displayed.c_str());
  const ImVec2 at{start.x + std::max(ImGui::GetStyle().FramePadding.x, (size.x - text_size.x) / 2.0f),
                  start.y + (size.y - text_size.y) / 2.0f};
  ImGui::PushClipRect(response.rect.min, response.rect.max, true);
  list.AddText(at, ImGui::GetColorU32(ImGuiCol_Text), displayed.c_str());
  ImGui::PopClipRect();
  if (response.hovered || response.held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  return response;
}

// While held, the value is the start value moved by the pointer's travel, clamped to
// the range; a press that has not moved changes nothing.
void follow_pointer(uikit::WidgetId id, const widgets::Response& response, double& value, const DragOptions& options,
                    Kind kind, Edit& edit) {
  auto& memory = uikit::current().memory();
  const uikit::WidgetId slot = id.with("drag start");
  if (!response.held) {
    edit.ended = memory.get<DragStart>(slot) != nullptr;
    memory.remove<DragStart>(slot);
    return;
  }
  edit.active = true;
  // A value that is no number (a hostile document) is dragged from the range's start.
  const double from = std::isfinite(value) ? value : options.range.clamp(0.0);
  const DragStart start = memory.get_or_insert(slot, DragStart{from});
  const double travel = ImGui::GetIO().MousePos.x - response.press_origin.x;
  if (travel == 0.0 || !std::isfinite(travel)) return;
  const double moved = detail::fitted(options.range.clamp(start.value + travel * options.speed), kind);
  if (moved == value) return;
  value = moved;
  edit.changed = true;
}

Edit drag_number(uikit::WidgetId id, double& value, const DragOptions& options, Kind kind) {
  const float width = detail::item_width(options.width);
  if (const std::optional<Edit> typed = detail::typed_edit(id, value, width, options.range, kind)) return *typed;
  NumberFormat format = options.format;
  if (kind.whole) format.decimals = 0;
  const widgets::Response response = framed_box(id, width, shown(value, format));
  if (detail::wants_typing(response)) {
    detail::start_typing(id);
    uikit::current().memory().remove<DragStart>(id.with("drag start"));
    return {.active = true};
  }
  Edit edit;
  follow_pointer(id, response, value, options, kind, edit);
  return edit;
}

template <typename T>
Edit drag_as(uikit::WidgetId id, T& value, const DragOptions& options) {
  return detail::edit_as(value, [&](double& number) { return drag_number(id, number, options, detail::kind_of<T>()); });
}

}  // namespace

Edit drag_value(uikit::WidgetId id, float& value, const DragOptions& options) { return drag_as(id, value, options); }
Edit drag_value(uikit::WidgetId id, int& value, const DragOptions& options) { return drag_as(id, value, options); }
Edit drag_value(uikit::WidgetId id, std::uint32_t& value, const DragOptions& options) {
  return drag_as(id, value, options);
}

}  // namespace brevik::controls
