/*
 * Draws a sideways scrolling row of file tabs, each with its close button, followed by a button
 * for a new tab. Nothing here changes the tabs: the function returns at most one action per frame,
 * and the caller applies it.
 */
#include "brevik/tabs.hpp"

#include <imgui.h>

#include "brevik/fonts.hpp"
#include "brevik/labels.hpp"
#include "brevik/text.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"

namespace brevik::tabs {

namespace {

constexpr float tab_width = 120.0f;

}  // namespace

std::string shown_title(const FileTab& tab) {
  // A modified tab gives up two characters for the space and bullet added below. A title of 18
  // letters shows 17 and an ellipsis, or 15, an ellipsis and the bullet when modified.
  const std::size_t room = tab.modified ? 15 : 17;
  std::string shown(text::first_chars(tab.title, room));
  if (tamsel::count_chars(tab.title) > room) shown += "\u2026";
  if (tab.modified) shown += " \u2022";
  return shown;
}

std::optional<TabAction> file_tabs(std::span<const FileTab> tabs, std::size_t active) {
  const labels::Labels texts = labels::labels();
  std::optional<TabAction> action;
  const ImGuiStyle& style = ImGui::GetStyle();
  // The height leaves space for the scrollbar under the row of buttons.
  const ImVec2 size{ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight() + style.ScrollbarSize + style.ItemSpacing.y};
  ImGui::BeginChild("brevik::file_tabs", size, false, ImGuiWindowFlags_HorizontalScrollbar);
  for (std::size_t index = 0; index < tabs.size(); ++index) {
    const FileTab& tab = tabs[index];
    // The index keeps the repeated names "tab" and "close" apart. It is a position, not a file, so
    // after a tab is closed the next one takes over its ids.
    ImGui::PushID(static_cast<int>(index));
    if (tab.faded) ImGui::PushFont(fonts::font(fonts::TextStyle::Italic));
    const widgets::Response button = widgets::button(
        "tab", shown_title(tab), {.frame = false, .selected = index == active, .width = tab_width, .weak = tab.faded});
    if (tab.faded) ImGui::PopFont();
    widgets::hover_text(button, tab.title);
    if (button.clicked) action = TabAction{TabAction::Kind::Select, index};
    ImGui::SameLine(0.0f, 2.0f);
    const widgets::Response close = widgets::button("close", "\u00D7", {.frame = false});
    widgets::hover_text(close, texts.close);
    if (close.clicked) action = TabAction{TabAction::Kind::Close, index};
    ImGui::SameLine();
    widgets::vertical_separator();
    ImGui::SameLine();
    ImGui::PopID();
  }
  const widgets::Response add = widgets::button("brevik::file_tabs::new", "+");
  widgets::hover_text(add, texts.new_);
  if (add.clicked) action = TabAction{TabAction::Kind::New, 0};
  ImGui::EndChild();
  return action;
}

}  // namespace brevik::tabs
