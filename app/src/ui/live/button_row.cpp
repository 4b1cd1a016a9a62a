/*
 * Drawing helpers for the rows of the live panel. A caller draws a heading, then either a grey
 * note or a row of buttons, and acts on the returned index, which refers to the vector it passed
 * in.
 */
#include "button_row.hpp"

#include <imgui.h>

#include "brevik/widgets.hpp"
#include "tavrin/ui/widgets/flow.hpp"

namespace tavrin::ui::live {

namespace {

constexpr ImU32 grey = IM_COL32(120, 120, 120, 255);

}  // namespace

std::optional<std::size_t> button_row(const std::vector<RowButton>& buttons, std::string_view hover) {
  std::optional<std::size_t> clicked;
  widgets::Flow row;
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    const brevik::widgets::Response response = widgets::button(row, buttons[index].id, buttons[index].label);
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
    // A `string_view` need not end in a null, so it is copied for the C call; "%s" keeps percent
    // signs literal.
    const std::string text(hover);
    ImGui::SetTooltip("%s", text.c_str());
  }
}

}  // namespace tavrin::ui::live
