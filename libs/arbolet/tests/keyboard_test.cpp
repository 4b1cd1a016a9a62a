/*
 * Checks which tree action a key press with its modifiers gives and whether the press is then
 * taken out of the input. The tests fill a FrameInput by hand, with begin_frame before any key is
 * pushed, and ask for the pressed action, which comes back one per call.
 */
#include "arbolet/keyboard.hpp"

#include <gtest/gtest.h>

namespace arbolet::keyboard {
namespace {

using Kind = Action::Kind;

// Extra modifiers do not always spoil a match: Alt+Shift+Up still swaps and Ctrl+Shift+Up still
// moves the cursor. Ctrl+Delete, however, gives no action at all.
TEST(KeyTable, ChordsMapToActionsWithUnnamedAltAndShiftAllowed) {
  struct Case {
    SDL_Keycode key;
    uikit::Modifiers held;
    // Empty where the chord must match nothing.
    std::optional<Action> action;
  };
  const uikit::Modifiers none;
  const uikit::Modifiers ctrl{.ctrl = true};
  const uikit::Modifiers shift{.shift = true};
  const uikit::Modifiers alt{.alt = true};
  const Case cases[] = {
      {SDLK_UP, alt, Action{Kind::SwapUp}},
      {SDLK_DOWN, alt, Action{Kind::SwapDown}},
      {SDLK_UP, {.shift = true, .alt = true}, Action{Kind::SwapUp}},
      {SDLK_UP, ctrl, Action{Kind::Cursor, Step::Up}},
      {SDLK_UP, {.ctrl = true, .shift = true}, Action{Kind::Cursor, Step::Up}},
      {SDLK_SPACE, ctrl, Action{Kind::Toggle}},
      {SDLK_SPACE, none, std::nullopt},
      {SDLK_DOWN, shift, Action{Kind::Extend, Step::Down}},
      {SDLK_PAGEDOWN, shift, Action{Kind::Extend, Step::PageDown}},
      {SDLK_HOME, {.ctrl = true, .shift = true}, Action{Kind::Extend, Step::Home}},
      {SDLK_END, ctrl, Action{Kind::Cursor, Step::End}},
      {SDLK_a, ctrl, Action{Kind::SelectAll}},
      {SDLK_a, none, std::nullopt},
      {SDLK_RIGHT, alt, Action{Kind::Indent}},
      {SDLK_LEFT, alt, Action{Kind::Outdent}},
      {SDLK_PAGEUP, none, Action{Kind::Move, Step::PageUp}},
      {SDLK_END, none, Action{Kind::Move, Step::End}},
      {SDLK_LEFT, none, Action{Kind::Collapse}},
      {SDLK_RIGHT, none, Action{Kind::Expand}},
      {SDLK_F2, none, Action{Kind::Rename}},
      {SDLK_DELETE, none, Action{Kind::Remove}},
      {SDLK_DELETE, ctrl, std::nullopt},
      {SDLK_RETURN, none, Action{Kind::Activate}},
      {SDLK_x, none, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new input for each case keeps an unmatched press from reaching the next one.
    uikit::FrameInput input;
    input.begin_frame();
    input.push_key({.key = c.key, .modifiers = c.held});
    EXPECT_EQ(Action::pressed(input), c.action) << "key " << c.key;
    // A matched press is taken out of the frame; an unmatched one stays for others.
    EXPECT_EQ(input.pressed(c.key), !c.action.has_value());
  }
}

// Down is pushed first, yet the swap of Alt+Up comes out first, so the order of the chords decides
// and not the order of the presses. The second call then finds Down, and the third finds nothing
// left.
TEST(KeyTable, OnePressActsOnceAndEarlierChordsWin) {
  uikit::FrameInput input;
  input.begin_frame();
  input.push_key({.key = SDLK_DOWN, .modifiers = {}});
  input.push_key({.key = SDLK_UP, .modifiers = {.alt = true}});
  EXPECT_EQ(Action::pressed(input), (Action{Kind::SwapUp}));
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Action::pressed(input), (Action{Kind::Move, Step::Down}));
  EXPECT_EQ(Action::pressed(input), std::nullopt);
}

}  // namespace
}  // namespace arbolet::keyboard
