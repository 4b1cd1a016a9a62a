#pragma once
// The hover text of a plain item in the toolbar's rows and menus.

#include <imgui.h>

#include <string_view>

#include "brevik/widgets.hpp"

namespace tavrin::ui::toolbar {

// The hover text of the last item drawn by Dear ImGui's own machinery (a text field,
// a label), by the shell's rules.
inline void hover_item(std::string_view text) {
  brevik::widgets::Response item;
  item.rect = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
  item.hovered = ImGui::IsItemHovered();
  item.pointer_over = item.hovered;
  brevik::widgets::hover_text(item, text);
}

}  // namespace tavrin::ui::toolbar
