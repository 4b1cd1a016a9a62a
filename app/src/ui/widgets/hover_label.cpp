#include "tavrin/ui/widgets/hover_label.hpp"

#include "brevik/widgets.hpp"

namespace tavrin::ui::widgets {

void last_item_hover(std::string_view hover) {
  brevik::widgets::hover_text(brevik::widgets::last_item(), hover);
}

void hover_label(std::string_view text, std::string_view hover, std::optional<ImU32> colour) {
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
  brevik::widgets::label(text);
  if (colour) ImGui::PopStyleColor();
  last_item_hover(hover);
}

}  // namespace tavrin::ui::widgets
