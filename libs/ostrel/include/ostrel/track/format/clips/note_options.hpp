#pragma once
// The options after a note's values, shared by layer notes and motif notes:
// read from the words of a note line and written back after its values.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/tokens.hpp"

namespace ostrel::track::format::clips {

struct NoteOptions {
  // x is the fraction of the note's length, y a pitch offset in slots.
  std::vector<song::WavePoint> pitch_curve;
  // x as above, y a volume factor.
  std::vector<song::WavePoint> volume_curve;
  std::string text;
  song::Arpeggio arpeggio;
  std::optional<song::ClipWindow> clip;
  float volume = 1.0f;
  // Plays of the pitch and volume curves within the note.
  std::uint32_t repeat_count = 0;
  // The sung text ties into the note before.
  bool legato = false;

  bool operator==(const NoteOptions&) const = default;
};

// Reads every remaining word as options; an option given again replaces the
// earlier value.
std::expected<NoteOptions, ParseError> parse_note_options(WordStream& words, std::size_t line);

// Appends the options of the note that differ from their defaults, in a fixed
// order; a pitch or volume curve that no option can say goes on an indented
// curve line after a line feed, so the caller ends the text with a line feed.
void append_note_options(std::string& out, const song::Note& note);

}  // namespace ostrel::track::format::clips
