#pragma once
// A row of controls that flows left to right and goes on in a new line where the
// next control would not fit, as the strip and the song toolbar lay themselves out,
// the hover text of a plain item in such a row or menu, and the row's plain labels.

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

class Flow {
 public:
  // The row ends at the screen x `right`.
  explicit Flow(float right) : right_(right) {}

  // Before each control: the first starts the row; a later one stays on the line
  // when `width` fits the room left in it.
  void next(float width) {
    if (first_) {
      first_ = false;
      return;
    }
    const float start = ImGui::GetCursorPosX();
    ImGui::SameLine();
    if (ImGui::GetCursorScreenPos().x + width > right_) {
      ImGui::NewLine();
      ImGui::SetCursorPosX(start);
    }
  }
  // The width of a framed control showing the text.
  static float framed(std::string_view text) {
    return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  }
  static float plain(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

 private:
  float right_;
  bool first_ = true;
};

// A plain text in the row, with its hover text when there is one.
inline void label(Flow& flow, std::string_view text, std::string_view help = {}) {
  flow.next(Flow::plain(text));
  brevik::widgets::label(text);
  if (!help.empty()) hover_item(help);
}

}  // namespace tavrin::ui::toolbar
