/*
 * Draws the save and save-as buttons side by side and reports which one was clicked this frame, or
 * nothing. It does no saving itself; that is up to the caller.
 */
#include "brevik/save_indicator.hpp"

#include <imgui.h>

#include <string>

#include "brevik/labels.hpp"
#include "brevik/text.hpp"
#include "brevik/widgets.hpp"

namespace brevik {

std::optional<SaveClick> save_indicator(bool unsaved) {
  const labels::Labels texts = labels::labels();
  std::optional<SaveClick> clicked;
  const std::string save = std::string(texts.save) + (unsaved ? " \u2022" : "");
  const widgets::Response save_button = widgets::button("brevik::save", save);
  // The hover text has two lines: the state in words, then the label with its keys, as in "Save
  // (Ctrl+S)" for a label of "Save".
  widgets::hover_text(save_button, std::string(unsaved ? texts.unsaved : texts.no_unsaved) + "\n" + text::with_keys(texts.save, "Ctrl+S"));
  if (save_button.clicked) clicked = SaveClick::Save;
  ImGui::SameLine();
  const widgets::Response save_as = widgets::button("brevik::save_as", "\u2026", {.min_height = 0.0f});
  widgets::hover_text(save_as, text::with_keys(texts.save_as, "Ctrl+Shift+S"));
  if (save_as.clicked) clicked = SaveClick::SaveAs;
  return clicked;
}

}  // namespace brevik
