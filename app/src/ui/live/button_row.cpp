#include "button_row.hpp"

#include <imgui.h>

#include "brevik/widgets.hpp"

namespace tavrin::ui::live {

namespace {

constexpr ImU32 grey = IM_COL32(120, 120, 120, 255);

// Puts the next item beside the last one when it fits the row, else on a new line.
void wrap_before(float width, bool first) {
  if (first) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
}

float button_width(std::string_view label) {
  return ImGui::CalcTextSize(label.data(), label.data() + label.size()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

}  // namespace

std::optional<std::size_t> button_row(const std::vector<RowButton>& buttons, std::string_view hover) {
  std::optional<std::size_t> clicked;
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    wrap_before(button_width(buttons[index].label), index == 0);
    const brevik::widgets::Response response = brevik::widgets::button(buttons[index].id, buttons[index].label);
    brevik::widgets::hover_text(response, hover);
    if (response.clicked) clicked = index;
  }
  return clicked;
}

void grey_note(std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, grey);
  brevik::widgets::label(text);
  ImGui::PopStyleColor();
}

void row_heading(std::string_view title, std::string_view hover) {
  ImGui::Separator();
  brevik::widgets::label(title);
  if (ImGui::IsItemHovered()) {
    const std::string text(hover);
    ImGui::SetTooltip("%s", text.c_str());
  }
}

}  // namespace tavrin::ui::live
