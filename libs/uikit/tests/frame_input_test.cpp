/*
 * Checks the frame's input list: that a press acts once, that modifier rules choose among presses
 * of the same key, and that a new frame clears keys and text but not the pointer kind. The later
 * tests build zeroed SDL events and send them through feed_sdl_event, which covers the translation
 * as well as the storage.
 */
#include "uikit/frame_input.hpp"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <SDL_touch.h>

#include "uikit/sdl_events.hpp"

namespace uikit {
namespace {

KeyEvent press(SDL_Keycode key, Modifiers modifiers = {}) {
  return {.key = key, .pressed = true, .modifiers = modifiers};
}

TEST(FrameInput, APressIsConsumedOnceWhoeverAsksFirst) {
  FrameInput input;
  input.push_key(press(SDLK_s, {.ctrl = true}));
  EXPECT_TRUE(input.pressed(SDLK_s));
  EXPECT_TRUE(input.consume_exact(SDLK_s, {.ctrl = true}));
  // The event is still listed in events(), but a consumed press no longer counts as pressed.
  EXPECT_FALSE(input.pressed(SDLK_s));
  EXPECT_FALSE(input.consume_exact(SDLK_s, {.ctrl = true}));
}

TEST(FrameInput, ModifierRulesPickTheMatchingPressOnly) {
  FrameInput input;
  input.push_key(press(SDLK_s, {.ctrl = true, .shift = true}));
  input.push_key(press(SDLK_s, {.ctrl = true}));
  EXPECT_FALSE(input.consume_exact(SDLK_s, {.alt = true}));
  // Exact matching passes over the earlier press, because its extra Shift makes the modifiers
  // differ.
  EXPECT_TRUE(input.consume_exact(SDLK_s, {.ctrl = true}));
  ASSERT_EQ(input.events().size(), 2u);
  EXPECT_FALSE(input.events()[0].consumed);
  EXPECT_TRUE(input.events()[1].consumed);
  // The first press was left unconsumed, so a looser rule can still take it.
  EXPECT_TRUE(input.consume(SDLK_s, [](const Modifiers& held) { return held.shift; }));
}

TEST(FrameInput, ReleasesAreNeverPresses) {
  FrameInput input;
  KeyEvent release = press(SDLK_a);
  release.pressed = false;
  input.push_key(release);
  EXPECT_FALSE(input.pressed(SDLK_a));
  // Without a rule any modifiers would do, so only the release flag can refuse this event.
  EXPECT_FALSE(input.consume(SDLK_a, nullptr));
}

TEST(FrameInput, ANewFrameForgetsEventsAndText) {
  FrameInput input;
  input.push_key(press(SDLK_a));
  input.push_text("x");
  // The held modifiers come from the argument, not from the press of the old frame.
  input.begin_frame({.shift = true});
  EXPECT_TRUE(input.events().empty());
  EXPECT_FALSE(input.has_text());
  EXPECT_TRUE(input.held().shift);
}

TEST(FrameInput, TypedTextKeepsCharactersAboveTheBasicPlane) {
  FrameInput input;
  input.push_text("a");
  input.push_text("\xF0\x9F\x8E\xB5");  // U+1F3B5
  EXPECT_EQ(input.take_text(), "a\xF0\x9F\x8E\xB5");
  EXPECT_FALSE(input.has_text());
}

TEST(FrameInput, SdlKeyAndTextEventsAreFed) {
  FrameInput input;
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_z;
  down.key.keysym.scancode = SDL_SCANCODE_Z;
  // Only the left Ctrl is set; the modifier mask covers both sides, so it must still read as ctrl.
  down.key.keysym.mod = KMOD_LCTRL;
  down.key.repeat = 1;
  feed_sdl_event(input, down);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "q", sizeof text.text.text);
  feed_sdl_event(input, text);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // Motion must add neither a key event nor text, which the size check below confirms.
  feed_sdl_event(input, motion);

  ASSERT_EQ(input.events().size(), 1u);
  EXPECT_EQ(input.events()[0].scancode, SDL_SCANCODE_Z);
  EXPECT_TRUE(input.events()[0].repeat);
  EXPECT_EQ(input.events()[0].modifiers, (Modifiers{.ctrl = true}));
  EXPECT_EQ(input.text(), "q");
}

TEST(FrameInput, TheLastPressOrMoveTellsWhetherThePointerIsATouch) {
  FrameInput input;
  SDL_Event touch_press{};
  touch_press.type = SDL_MOUSEBUTTONDOWN;
  touch_press.button.which = SDL_TOUCH_MOUSEID;
  feed_sdl_event(input, touch_press);
  // Clears the events, but the pointer kind has to survive until another press or move.
  input.begin_frame();
  EXPECT_TRUE(input.pointer_is_touch()) << "kept across frames";
  SDL_Event mouse_move{};
  mouse_move.type = SDL_MOUSEMOTION;
  // The zeroed event has mouse id 0, which is not SDL_TOUCH_MOUSEID, so it counts as a real mouse.
  feed_sdl_event(input, mouse_move);
  EXPECT_FALSE(input.pointer_is_touch());
}

}  // namespace
}  // namespace uikit
