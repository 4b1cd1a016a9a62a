#pragma once
// The computer keyboard as a piano: which physical keys are piano keys and the
// semitone each plays, the octave shift, the syllables sung by previews, and the
// frame's piano presses and releases read out of the key events.

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "uikit/frame_input.hpp"

namespace tavrin::input {

// A piano key by its physical position, so the layout is the same on every
// keyboard layout.
using PianoKey = SDL_Scancode;

// The octave shift's range.
inline constexpr std::int32_t lowest_piano_octave = -3;
inline constexpr std::int32_t highest_piano_octave = 4;

// The semitone offset from the home key F: one key to the right adds 3, one row
// down adds 1. None for a key that is no piano key.
std::optional<std::int32_t> piano_offset(PianoKey key);

// The key an event is about: its physical position when the toolkit reports one,
// else the position of the piano key that its logical key names. None when the
// event names no position at all.
std::optional<PianoKey> key_of(const uikit::KeyEvent& event);

// The pitch a key plays: its offset plus twelve per octave of the shift.
std::int32_t piano_pitch(std::int32_t offset, std::int32_t octave);

// The octave shift moved by `steps`, kept within its range.
std::int32_t shifted_octave(std::int32_t octave, std::int32_t steps);

// One piano key event of the frame that counts: a release of any key, or a press
// that plays.
struct PianoKeyEvent {
  PianoKey key = SDL_SCANCODE_UNKNOWN;
  bool pressed = false;
  std::int32_t offset = 0;  // of a press
  std::size_t event = 0;    // its index among the frame's events
};

// The frame's releases and its unconsumed presses of piano keys that are no
// auto-repeat and have no modifier held, in the order they came: a key tapped
// within one frame is pressed, then released, and never left sounding.
std::vector<PianoKeyEvent> read_piano_keys(std::span<const uikit::KeyEvent> events);

// The syllable a preview without a lyric sings: "la", "da", "di", "ba", "ta" in
// turn; the counter moves on by one.
std::string_view next_syllable(std::uint64_t& counter);

}  // namespace tavrin::input
