#include "tavrin/ui/widgets/hover_label.hpp"

#include <cfloat>
#include <cmath>
#include <string>

#include <imgui_internal.h>

#include "brevik/controls/wrap.hpp"
#include "brevik/text.hpp"
#include "brevik/widgets.hpp"

namespace tavrin::ui::widgets {

void last_item_hover(std::string_view hover) {
  brevik::widgets::hover_text(brevik::widgets::last_item(), hover);
}

void styled_label(std::string_view text, brevik::fonts::TextStyle style, std::optional<ImU32> colour) {
  const std::string shown = brevik::text::displayable(text);
  ImFont& font = *brevik::fonts::font(style);
  const ImVec2 size = font.CalcTextSizeA(font.FontSize, FLT_MAX, 0.0f, shown.data(), shown.data() + shown.size());
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::ItemSize(size);
  // An id of its own: hover texts tell items apart by their ids, and an item without
  // one would be taken for every other such item.
  ImGui::ItemAdd({at, {at.x + size.x, at.y + size.y}}, ImGui::GetID(shown.c_str()));
  ImGui::GetWindowDrawList()->AddText(&font, font.FontSize, at,
                                      colour ? brevik::widgets::readable_text(*colour) : ImGui::GetColorU32(ImGuiCol_Text),
                                      shown.data(), shown.data() + shown.size());
}

void hover_label(std::string_view text, std::string_view hover, std::optional<ImU32> colour) {
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, brevik::widgets::readable_text(*colour));
  brevik::widgets::label(text);
  if (colour) ImGui::PopStyleColor();
  last_item_hover(hover);
}

void wrapped_label(std::string_view text, std::optional<ImU32> colour) {
  // 0 wraps at the window's edge; below 0 never wraps, in a menu that grows to hold it.
  ImGui::PushTextWrapPos(std::isfinite(brevik::controls::row_end()) ? 0.0f : -1.0f);
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, brevik::widgets::readable_text(*colour));
  brevik::widgets::label(text);
  if (colour) ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
}

}  // namespace tavrin::ui::widgets
