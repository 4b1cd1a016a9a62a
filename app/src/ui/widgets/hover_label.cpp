#include "tavrin/ui/widgets/hover_label.hpp"

#include "brevik/widgets.hpp"

namespace tavrin::ui::widgets {

void last_item_hover(std::string_view hover) {
  brevik::widgets::Response response;
  response.rect = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
  response.hovered = ImGui::IsItemHovered();
  response.pointer_over = ImGui::IsMouseHoveringRect(response.rect.min, response.rect.max);
  brevik::widgets::hover_text(response, hover);
}

void hover_label(std::string_view text, std::string_view hover, std::optional<ImU32> colour) {
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
  brevik::widgets::label(text);
  if (colour) ImGui::PopStyleColor();
  last_item_hover(hover);
}

}  // namespace tavrin::ui::widgets
