/*
 * Drives one TextEditor over one string through headless frames. Input helpers hand a key or text
 * to the gui and then draw a frame, in which show() can react; its result lands in last.
 */
#pragma once
// One editor over one text, drawn in headless frames inside a window of its own.

#include "kestrune/text_editor.hpp"

#include "tavrin_test/headless_gui.hpp"

#include <string>

namespace kestrune::testing {

class EditorFixture {
 public:
  tavrin::test::HeadlessGui gui{{1000, 700}};
  TextEditor editor;
  std::string text;
  ShowResult last;
  bool changed_any = false;

  void frame() {
    gui.frame([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 600));
      ImGui::Begin("editor under test", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
      last = editor.show(text);
      // Accumulates over frames, while last is overwritten by each one. The fixture never resets
      // it, so a test that wants to look at a later step alone must clear it.
      changed_any |= last.changed;
      ImGui::End();
    });
  }

  // Focus comes with the frame after the request.
  void focus() {
    editor.request_focus();
    frame();
    frame();
  }

  void press(SDL_Keycode key, uikit::Modifiers modifiers = {}) {
    gui.press_key(key, modifiers);
    frame();
  }

  void type(std::string_view utf8) {
    gui.type_text(utf8);
    frame();
  }

  // Sets the positions directly and draws no frame, so last still describes the frame before.
  void place(std::size_t caret, std::size_t anchor) {
    editor.caret = caret;
    editor.anchor = anchor;
  }
  void place(std::size_t caret) { place(caret, caret); }
};

inline constexpr uikit::Modifiers ctrl{.ctrl = true};
inline constexpr uikit::Modifiers shift{.shift = true};
inline constexpr uikit::Modifiers alt{.alt = true};
inline constexpr uikit::Modifiers ctrl_shift{.ctrl = true, .shift = true};
inline constexpr uikit::Modifiers alt_shift{.shift = true, .alt = true};

}  // namespace kestrune::testing
