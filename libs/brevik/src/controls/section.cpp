/*
 * Draws a collapsible section header and a bordered group around content. The header keeps its
 * open state in the context's memory and returns it, so the caller decides whether to submit the
 * section's content. The group runs its content first, since the border's height is known only
 * afterwards.
 */
#include "brevik/controls/section.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "brevik/text.hpp"
#include "brevik/widgets.hpp"
#include "uikit/context.hpp"

namespace brevik::controls {

namespace {

constexpr float frame_padding = 6.0f;

}  // namespace

bool section(uikit::WidgetId id, std::string_view title, bool open_by_default) {
  auto& memory = uikit::current().memory();
  // The default counts only until a state is stored under this id; later calls get the stored one.
  // It is held by reference, so the click below writes straight to memory.
  bool& open = memory.get_or_insert(id.with("brevik::section open"), open_by_default);
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float height = ImGui::GetFrameHeight();
  const float width = std::max(ImGui::GetContentRegionAvail().x, height);
  ImGui::ItemSize({width, height}, style.FramePadding.y);
  const widgets::Response header = widgets::interact({start, {start.x + width, start.y + height}}, id.value);
  // Flipped before the arrow is drawn and the state returned, so both follow the click in the same
  // frame.
  if (header.clicked) open = !open;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImGuiCol fill = header.held ? ImGuiCol_HeaderActive : header.hovered ? ImGuiCol_HeaderHovered : ImGuiCol_Header;
  list.AddRectFilled(header.rect.min, header.rect.max, ImGui::GetColorU32(fill), style.FrameRounding);
  // The header's fill is the area's strong accent at rest, dark in the light look as
  // in the dark one: the text takes whichever colour reads on it.
  const ImU32 ink = widgets::text_on_fill(fill);
  ImGui::RenderArrow(&list, {start.x + style.FramePadding.x, start.y + style.FramePadding.y}, ink,
                     open ? ImGuiDir_Down : ImGuiDir_Right, 1.0f);
  const std::string shown = text::displayable(title);
  list.AddText({start.x + style.FramePadding.x * 2.0f + ImGui::GetFontSize(), start.y + style.FramePadding.y}, ink,
               shown.c_str());
  return open;
}

Rect group_frame(const std::function<void()>& content) {
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorScreenPos({start.x + frame_padding, start.y + frame_padding});
  ImGui::BeginGroup();
  ImGui::PushItemWidth(width - frame_padding * 2.0f);
  content();
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  // With a start at y 100 and content 40 high, the content spans 106 to 146 and the frame ends at
  // 152.
  const float bottom = ImGui::GetItemRectMax().y + frame_padding;
  const Rect frame{start, {start.x + width, bottom}};
  list.AddRect(frame.min, frame.max, ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().FrameRounding);
  // The layout goes back to the start and a dummy item claims the whole frame, so what follows
  // begins below the border and not inside its padding.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(frame.size());
  return frame;
}

}  // namespace brevik::controls
