/*
 * Lays out controls from right to left: place moves an inner right edge and sets the cursor, and
 * button measures its label to place itself.
 */
#include "tavrin/ui/widgets/fill_field.hpp"

#include <string>

namespace tavrin::ui::widgets {

void FromRight::place(float width) {
  // With the edge at 300, a width of 50 and a spacing of 8, the control starts at 250 and the next
  // one ends at 242.
  right_ -= width;
  ImGui::SetCursorScreenPos({right_, top_});
  right_ -= ImGui::GetStyle().ItemSpacing.x;
}

brevik::widgets::Response FromRight::button(std::string_view id, std::string_view label,
                                            const brevik::widgets::ButtonOptions& options) {
  const std::string shown(label);
  brevik::widgets::ButtonOptions exact = options;
  // The placed and the drawn width must agree, so a width in the caller's options is replaced.
  exact.width = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  place(exact.width);
  return brevik::widgets::button(id, label, exact);
}

}  // namespace tavrin::ui::widgets
