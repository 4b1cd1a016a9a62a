#pragma once
// One panel of the editor drawn headless in a window of its own, after the frame's
// tick (which polls the background work the panels start), with clicks on the texts
// the frame drew.

#include <imgui.h>

#include <string_view>

#include "app_fixture.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {

class PanelTest : public EditorTest {
 protected:
  // What the window holds.
  virtual void body() = 0;

  HeadlessGui::View view() {
    return [this] {
      WindowFrame frame;
      ui::tick(app, gui.widgets(), frame);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 700));
      ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
      body();
      ImGui::End();
    };
  }
  void frames(int count = 2) {
    for (int round = 0; round < count; ++round) gui.frame(view());
  }
  // A press at `from`, dragged sideways by `travel` in two steps and let go. A pause
  // longer than a double click comes first: two drags of one field in quick
  // succession would be a double click, which opens a number for typing.
  void drag_sideways(ImVec2 from, float travel) {
    gui.move_pointer(from);
    frames(20);
    gui.drag_sideways(from, travel, view());
  }
  bool shows(std::string_view text) const { return find_text(gui.draw_data(), text).has_value(); }
  // Clicks the first drawing of the text, or with `last` the last one (a window's
  // button rather than its title).
  void click(std::string_view text, ImGuiMouseButton button = ImGuiMouseButton_Left, bool last = false) {
    const std::size_t count = count_text(gui.draw_data(), text);
    ASSERT_GT(count, 0u) << text;
    gui.click(find_text(gui.draw_data(), text, last ? count - 1 : 0)->centre(), view(), button);
  }
};

}  // namespace tavrin::test
