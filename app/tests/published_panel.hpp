#pragma once
// A panel's section drawn headless in a window of its own over a document opened from
// a scratch file, after the frame's tick, with clicks and typing on the texts the
// frame drew; its edits are checked on the text they publish (`PublishedEditTest`).

#include <imgui.h>

#include <string>
#include <string_view>

#include "published_edits.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {

class PublishedPanelTest : public PublishedEditTest {
 protected:
  // What the window holds.
  virtual void body() = 0;
  // Drawn before the window, filling the display (a sheet under the window, say).
  virtual void under() {}
  ImVec2 window_pos{0.0f, 0.0f};
  ImVec2 window_size{700.0f, 880.0f};

  HeadlessGui::View view() {
    return [this] {
      WindowFrame frame;
      ui::tick(app, gui.widgets(), frame);
      under();
      ImGui::SetNextWindowPos(window_pos);
      ImGui::SetNextWindowSize(window_size);
      ImGui::Begin("section", nullptr, ImGuiWindowFlags_NoSavedSettings);
      body();
      ImGui::End();
    };
  }
  void frames(int count = 2) {
    for (int round = 0; round < count; ++round) gui.frame(view());
  }
  std::optional<Rect> shown(std::string_view text, std::size_t occurrence = 0) const {
    return find_text(gui.draw_data(), text, occurrence);
  }
  // Clicks the first drawing of the text, or with `last` the last one (an entry of an
  // open list rather than the box showing it).
  void click(std::string_view text, bool last = false, ImGuiMouseButton button = ImGuiMouseButton_Left) {
    const std::size_t count = count_text(gui.draw_data(), text);
    ASSERT_GT(count, 0u) << text;
    gui.click(shown(text, last ? count - 1 : 0)->centre(), view(), button);
    frames(1);
  }
  void click_at(ImVec2 at) {
    gui.click(at, view());
    frames(1);
  }
  // Opens the combo box showing `current` and picks `entry` in its list.
  void pick(std::string_view current, std::string_view entry) {
    click(current);
    click(entry, true);
    frames(1);
  }
  // Replaces the text of the field drawn at the point; Enter is the caller's.
  void retype(ImVec2 at, std::string_view typed) {
    click_at(at);
    gui.press_key(SDLK_a, {.ctrl = true});
    frames(1);
    gui.type_text(typed);
    frames(1);
  }
  void type_number(ImVec2 at, std::string_view typed) { test::type_number(gui, view(), at, typed); }
  bool has_line(std::string_view line) const {
    return published().find("\n" + std::string(line) + "\n") != std::string::npos;
  }
};

}  // namespace tavrin::test
