#include "tavrin/ui/widgets/flow.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include "brevik/button_width.hpp"
#include "brevik/controls/wrap.hpp"

#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::widgets {

Flow::Flow() : right_(brevik::controls::row_end()) {}

Flow::Flow(float right) : right_(right) {}

Flow Flow::after_last_item() {
  Flow flow;
  flow.first_ = false;
  return flow;
}

void Flow::next(float width) {
  if (first_) {
    first_ = false;
    return;
  }
  // Where the control would stand beside the last one. The cursor is already at the
  // start of the next line, so a control that does not fit needs no move; going
  // beside the last one and back would widen the window's content by that place, and
  // a scroll area would scroll sideways to it.
  const float beside = ImGui::GetCurrentWindow()->DC.CursorPosPrevLine.x + ImGui::GetStyle().ItemSpacing.x;
  if (beside + width <= right_) ImGui::SameLine();
}

void Flow::next_with(float width, float following) {
  next(following > 0.0f ? width + ImGui::GetStyle().ItemSpacing.x + following : width);
}

float Flow::framed(std::string_view text) { return brevik::widgets::button_width(text); }

float Flow::plain(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

float Flow::sized(float width) { return width > 0.0f ? width : ImGui::CalcItemWidth(); }

void label(Flow& flow, std::string_view text, std::string_view help, float following) {
  flow.next_with(Flow::plain(text), following);
  brevik::widgets::label(text);
  if (!help.empty()) last_item_hover(help);
}

brevik::widgets::Response button(Flow& flow, std::string_view id, std::string_view label,
                                 const brevik::widgets::ButtonOptions& options) {
  flow.next(Flow::framed(label));
  return brevik::widgets::button(id, label, options);
}

}  // namespace tavrin::ui::widgets
