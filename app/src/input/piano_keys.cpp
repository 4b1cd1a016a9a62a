/*
 * Turns toolkit key events into piano presses and releases, and key offsets into pitches.
 * `read_piano_keys` first settles which physical key an event means through `key_of`, then, for
 * presses alone, looks up its semitone offset in one static table; `piano_pitch` later adds the
 * octave to that offset. Nothing is remembered between calls: the octave and the syllable counter
 * belong to the caller and are passed in.
 */
#include "tavrin/input/piano_keys.hpp"

#include <SDL_keycode.h>

#include <algorithm>
#include <array>
#include <limits>

namespace tavrin::input {

namespace {

struct PianoKeyRow {
  PianoKey key;
  SDL_Keycode name;  // the key's name on a US layout, for toolkits that report no position
  std::int32_t offset;
};

// One step right adds 3 semitones and one row down adds 1, so 1, Q, A and Z start at -11, -10, -9
// and -8 and F sits at 0. The lowest row repeats the digits from 2 on: Z and 2 both give -8, slash
// and minus both give 19.
constexpr std::array piano_map{
    // Digits.
    PianoKeyRow{SDL_SCANCODE_1, SDLK_1, -11},
    PianoKeyRow{SDL_SCANCODE_2, SDLK_2, -8},
    PianoKeyRow{SDL_SCANCODE_3, SDLK_3, -5},
    PianoKeyRow{SDL_SCANCODE_4, SDLK_4, -2},
    PianoKeyRow{SDL_SCANCODE_5, SDLK_5, 1},
    PianoKeyRow{SDL_SCANCODE_6, SDLK_6, 4},
    PianoKeyRow{SDL_SCANCODE_7, SDLK_7, 7},
    PianoKeyRow{SDL_SCANCODE_8, SDLK_8, 10},
    PianoKeyRow{SDL_SCANCODE_9, SDLK_9, 13},
    PianoKeyRow{SDL_SCANCODE_0, SDLK_0, 16},
    PianoKeyRow{SDL_SCANCODE_MINUS, SDLK_MINUS, 19},
    // Upper letters.
    PianoKeyRow{SDL_SCANCODE_Q, SDLK_q, -10},
    PianoKeyRow{SDL_SCANCODE_W, SDLK_w, -7},
    PianoKeyRow{SDL_SCANCODE_E, SDLK_e, -4},
    PianoKeyRow{SDL_SCANCODE_R, SDLK_r, -1},
    PianoKeyRow{SDL_SCANCODE_T, SDLK_t, 2},
    PianoKeyRow{SDL_SCANCODE_Y, SDLK_y, 5},
    PianoKeyRow{SDL_SCANCODE_U, SDLK_u, 8},
    PianoKeyRow{SDL_SCANCODE_I, SDLK_i, 11},
    PianoKeyRow{SDL_SCANCODE_O, SDLK_o, 14},
    PianoKeyRow{SDL_SCANCODE_P, SDLK_p, 17},
    PianoKeyRow{SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 20},
    // Home row.
    PianoKeyRow{SDL_SCANCODE_A, SDLK_a, -9},
    PianoKeyRow{SDL_SCANCODE_S, SDLK_s, -6},
    PianoKeyRow{SDL_SCANCODE_D, SDLK_d, -3},
    PianoKeyRow{SDL_SCANCODE_F, SDLK_f, 0},
    PianoKeyRow{SDL_SCANCODE_G, SDLK_g, 3},
    PianoKeyRow{SDL_SCANCODE_H, SDLK_h, 6},
    PianoKeyRow{SDL_SCANCODE_J, SDLK_j, 9},
    PianoKeyRow{SDL_SCANCODE_K, SDLK_k, 12},
    PianoKeyRow{SDL_SCANCODE_L, SDLK_l, 15},
    PianoKeyRow{SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 18},
    PianoKeyRow{SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 21},
    // Lower letters.
    PianoKeyRow{SDL_SCANCODE_Z, SDLK_z, -8},
    PianoKeyRow{SDL_SCANCODE_X, SDLK_x, -5},
    PianoKeyRow{SDL_SCANCODE_C, SDLK_c, -2},
    PianoKeyRow{SDL_SCANCODE_V, SDLK_v, 1},
    PianoKeyRow{SDL_SCANCODE_B, SDLK_b, 4},
    PianoKeyRow{SDL_SCANCODE_N, SDLK_n, 7},
    PianoKeyRow{SDL_SCANCODE_M, SDLK_m, 10},
    PianoKeyRow{SDL_SCANCODE_COMMA, SDLK_COMMA, 13},
    PianoKeyRow{SDL_SCANCODE_PERIOD, SDLK_PERIOD, 16},
    PianoKeyRow{SDL_SCANCODE_SLASH, SDLK_SLASH, 19},
};

constexpr std::array<std::string_view, 5> syllables{"la", "da", "di", "ba", "ta"};

// The pointer leads into the static table, so it stays valid after the call; null means the key
// has no row.
const PianoKeyRow* row_of_key(PianoKey key) {
  const auto* row = std::ranges::find(piano_map, key, &PianoKeyRow::key);
  return row == piano_map.end() ? nullptr : row;
}

const PianoKeyRow* row_of_name(SDL_Keycode name) {
  const auto* row = std::ranges::find(piano_map, name, &PianoKeyRow::name);
  return row == piano_map.end() ? nullptr : row;
}

}  // namespace

std::optional<std::int32_t> piano_offset(PianoKey key) {
  const PianoKeyRow* row = row_of_key(key);
  if (row == nullptr) return std::nullopt;
  return row->offset;
}

// A reported scancode wins and is returned even when the table has no row for it, so a caller
// still has to ask `piano_offset` whether the key plays. The name is searched only when the
// position is unknown, and then an unlisted key gives nothing.
std::optional<PianoKey> key_of(const uikit::KeyEvent& event) {
  if (event.scancode != SDL_SCANCODE_UNKNOWN) return event.scancode;
  const PianoKeyRow* row = row_of_name(event.key);
  if (row == nullptr) return std::nullopt;
  return row->key;
}

// Offset 3 in octave 5 gives 3 + 12 * 5 = 63.
std::int32_t piano_pitch(std::int32_t offset, std::int32_t octave) {
  // Both come from small ranges, but the shift is a public field: keep the sum
  // within range rather than overflow.
  const std::int64_t pitch = std::int64_t{offset} + 12 * std::int64_t{octave};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(pitch, std::numeric_limits<std::int32_t>::lowest(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Added in 64 bits, so a huge step count ends at the nearest octave limit instead of wrapping
// round.
std::int32_t shifted_octave(std::int32_t octave, std::int32_t steps) {
  const std::int64_t moved = std::int64_t{octave} + steps;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, lowest_piano_octave, highest_piano_octave));
}

// The result keeps the order of the events, and `event` is the index into the given span, by which
// the caller can consume the original.
std::vector<PianoKeyEvent> read_piano_keys(std::span<const uikit::KeyEvent> events) {
  std::vector<PianoKeyEvent> read;
  for (std::size_t index = 0; index < events.size(); ++index) {
    const uikit::KeyEvent& event = events[index];
    const std::optional<PianoKey> key = key_of(event);
    if (!key) continue;
    // Releases pass before the filters below: a key pressed plainly but let go with a modifier
    // down, or consumed elsewhere, must still end its voice. They pass for keys outside the table
    // too, and their offset of 0 carries no meaning.
    if (!event.pressed) {
      read.push_back({.key = *key, .pressed = false, .offset = 0, .event = index});
      continue;
    }
    // A repeat would restart a note that is still held, and a press with a modifier is left to
    // shortcuts.
    if (event.consumed || event.repeat || event.modifiers.any()) continue;
    if (const std::optional<std::int32_t> offset = piano_offset(*key)) {
      read.push_back({.key = *key, .pressed = true, .offset = *offset, .event = index});
    }
  }
  return read;
}

// Counter values 0 to 4 give "la" to "ta", and 5 gives "la" again.
std::string_view next_syllable(std::uint64_t& counter) {
  const std::string_view syllable = syllables[counter % syllables.size()];
  ++counter;
  return syllable;
}

}  // namespace tavrin::input
