/*
 * Checks how keyboard events become piano notes. A key is found by its position, or by its name if
 * it has no position, and gives an offset from the F key, to which the octave shift adds twelves.
 * Reading a batch of events filters presses strictly but lets releases through, so that a held
 * note can always be ended. The tests build their events with two small helpers and need neither a
 * window nor sound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrin/input/piano_keys.hpp"

namespace tavrin::input {
namespace {

uikit::KeyEvent press(SDL_Scancode scancode, SDL_Keycode key = SDLK_UNKNOWN) {
  uikit::KeyEvent event;
  event.key = key;
  event.scancode = scancode;
  return event;
}

uikit::KeyEvent release(SDL_Scancode scancode, SDL_Keycode key = SDLK_UNKNOWN) {
  uikit::KeyEvent event = press(scancode, key);
  event.pressed = false;
  return event;
}

// The A row starts at -9 and F is its fourth key, so F gets -9 + 3 * 3 = 0. The 0 key comes after
// 9 as the tenth of its row: -11 + 9 * 3 = 16.
TEST(PianoKeys, EveryRowRisesByThreePerKeyAndOnePerRowDown) {
  struct Case {
    SDL_Scancode key;
    std::int32_t offset;
  };
  const Case cases[] = {
      {SDL_SCANCODE_1, -11},         {SDL_SCANCODE_MINUS, 19},  {SDL_SCANCODE_Q, -10},
      {SDL_SCANCODE_LEFTBRACKET, 20}, {SDL_SCANCODE_A, -9},      {SDL_SCANCODE_F, 0},
      {SDL_SCANCODE_J, 9},           {SDL_SCANCODE_APOSTROPHE, 21}, {SDL_SCANCODE_Z, -8},
      {SDL_SCANCODE_V, 1},           {SDL_SCANCODE_SLASH, 19},  {SDL_SCANCODE_0, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(piano_offset(c.key), c.offset) << "scancode " << c.key;
  }
  // Keys outside the piano give an empty result and not 0, because 0 is the valid offset of F.
  EXPECT_EQ(piano_offset(SDL_SCANCODE_SPACE), std::nullopt);
  EXPECT_EQ(piano_offset(SDL_SCANCODE_RIGHTBRACKET), std::nullopt);
  EXPECT_EQ(piano_offset(SDL_SCANCODE_BACKSLASH), std::nullopt);
}

TEST(PianoKeys, PitchAddsTwelvePerOctaveOfTheShift) {
  EXPECT_EQ(piano_pitch(0, 0), 0);
  EXPECT_EQ(piano_pitch(-10, 0), -10);
  EXPECT_EQ(piano_pitch(21, 0), 21);
  EXPECT_EQ(piano_pitch(0, 4), 48);
  // Three octaves down are -36, and -11 - 36 = -47.
  EXPECT_EQ(piano_pitch(-11, -3), -47);
}

TEST(PianoKeys, OctaveShiftStaysWithinItsRange) {
  EXPECT_EQ(shifted_octave(0, 1), 1);
  EXPECT_EQ(shifted_octave(4, 1), 4);
  EXPECT_EQ(shifted_octave(-3, -1), -3);
  // A step far past the range is clamped to its end, not refused: 0 - 100 becomes -3.
  EXPECT_EQ(shifted_octave(0, -100), -3);
}

TEST(PianoKeys, ThePhysicalPositionCountsOverTheLayoutsName) {
  // On an AZERTY layout the key at the Q position is named "a".
  EXPECT_EQ(key_of(press(SDL_SCANCODE_Q, SDLK_a)), SDL_SCANCODE_Q);
  // Without a position the name finds the key.
  EXPECT_EQ(key_of(press(SDL_SCANCODE_UNKNOWN, SDLK_f)), SDL_SCANCODE_F);
  EXPECT_EQ(key_of(press(SDL_SCANCODE_UNKNOWN, SDLK_F1)), std::nullopt);
}

TEST(PianoKeys, PressesWithModifiersRepeatsOrConsumedAreNoNotes) {
  uikit::KeyEvent shift_f = press(SDL_SCANCODE_F);
  shift_f.modifiers.shift = true;
  uikit::KeyEvent repeat_g = press(SDL_SCANCODE_G);
  repeat_g.repeat = true;
  uikit::KeyEvent taken_h = press(SDL_SCANCODE_H);
  taken_h.consumed = true;
  // Only J passes: F has a modifier, G is a repeat, H is already consumed and F1 is no piano key.
  const std::vector<uikit::KeyEvent> events{shift_f, repeat_g, taken_h, press(SDL_SCANCODE_F1), press(SDL_SCANCODE_J)};
  const auto read = read_piano_keys(events);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].key, SDL_SCANCODE_J);
  EXPECT_TRUE(read[0].pressed);
  EXPECT_EQ(read[0].offset, 9);
  // The index counts in the full list of events, skipped ones included, so it still points at the
  // event that was read.
  EXPECT_EQ(read[0].event, 4u);
}

TEST(PianoKeys, ReleasesCountWhateverWasHeldAndKeepTheirOrder) {
  uikit::KeyEvent shift_release = release(SDL_SCANCODE_F);
  // Shift may go down while a note is held. If the modifier blocked the release as it blocks a
  // press, the note would never end.
  shift_release.modifiers.shift = true;
  const std::vector<uikit::KeyEvent> events{press(SDL_SCANCODE_G), shift_release, release(SDL_SCANCODE_G)};
  const auto read = read_piano_keys(events);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_TRUE(read[0].pressed);
  EXPECT_EQ(read[1].key, SDL_SCANCODE_F);
  EXPECT_FALSE(read[1].pressed);
  EXPECT_EQ(read[2].key, SDL_SCANCODE_G);
  EXPECT_FALSE(read[2].pressed);
}

TEST(PianoKeys, SyllablesComeInTurn) {
  std::uint64_t counter = 0;
  std::vector<std::string> sung;
  // The counter rises by one a call and picks among five syllables, so the sixth call, made with
  // the counter at 5, is back at "la".
  for (int index = 0; index < 6; ++index) sung.emplace_back(next_syllable(counter));
  EXPECT_EQ(sung, (std::vector<std::string>{"la", "da", "di", "ba", "ta", "la"}));
  EXPECT_EQ(counter, 6u);
}

}  // namespace
}  // namespace tavrin::input
