#include "tavrin/ui/shortcuts/window.hpp"

#include <imgui.h>

#include <vector>

#include "brevik/controls/floating.hpp"
#include "brevik/fonts.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/shortcuts/groups.hpp"

namespace tavrin::ui::shortcuts {

namespace {

using brevik::fonts::TextStyle;

// Text in one of the shell's styles that goes on in the next line at the end of its
// column, so a narrow window cuts no row short.
void wrapped(std::string_view text, TextStyle style) {
  ImGui::PushFont(brevik::fonts::font(style));
  ImGui::PushTextWrapPos(0.0f);
  brevik::widgets::label(text);
  ImGui::PopTextWrapPos();
  ImGui::PopFont();
}

void group_grid(const brevik::top_bar::Shortcuts& group) {
  wrapped(group.title, TextStyle::Heading);
  if (ImGui::BeginTable(group.title.c_str(), 2, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
    for (const auto& [action, keys] : group.rows) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      wrapped(action, TextStyle::Body);
      ImGui::TableNextColumn();
      wrapped(keys, TextStyle::Monospace);
    }
    ImGui::EndTable();
  }
  ImGui::Dummy({0.0f, 4.0f});
}

}  // namespace

void shortcuts_window(App& app) {
  // The rows never change: they are gathered once, not on every frame.
  static const std::vector<brevik::top_bar::Shortcuts> all = [] {
    std::vector<brevik::top_bar::Shortcuts> gathered = groups();
    gathered.push_back(file_and_history());
    return gathered;
  }();
  // The window scrolls its rows; it starts as tall as they are, within the display.
  brevik::controls::floating_window(
      uikit::WidgetId::of("keyboard-shortcuts"), "Keyboard shortcuts", app.shortcuts_shown,
      [&](const brevik::Rect&) {
        for (const auto& group : all) group_grid(group);
      },
      {.default_size = {440.0f, 0.0f}});
}

}  // namespace tavrin::ui::shortcuts
