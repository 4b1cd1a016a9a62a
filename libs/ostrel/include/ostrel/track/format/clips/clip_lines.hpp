#pragma once
// The unindented clip lines of a layer block: a note line, or a motif or
// subtrack placement line, told apart by the first word.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "tamsel/text_pool.hpp"

namespace ostrel::track::format::clips {

enum class ClipKind { Note, Motif, Subtrack };

using TrackLine = std::variant<song::Note, song::MotifInstance, song::SubtrackInstance>;

// `<sound> <start> <pitch> <duration> [options]`, `motif ...` or `subtrack ...`.
std::expected<TrackLine, ParseError> parse_track_line(std::string_view line_text, std::size_t line);

// `<start> <pitch> <duration> [options]` from the words left in the stream, read
// in place into a note at its defaults but for its sound; a missing value fails
// with "{what} needs {name}", and on failure the note is left half read.
std::expected<void, ParseError> read_note_fields(song::Note& note, WordStream& words, std::size_t line,
                                                 std::string_view what);

// Whether a line with this first word places a motif or a subtrack rather
// than holding a note.
bool is_placement_keyword(std::string_view word);

// A note line after its first word, the sound, read in place into a note at
// its defaults as `parse_track_line` reads it; on failure the note is left half read.
// The note takes the pool's copy of its sound's name.
std::expected<void, ParseError> read_note_line(song::Note& note, std::string_view sound, tamsel::TextPool& sounds,
                                               WordStream& words, std::size_t line);

// Appends `<start> <pitch> <duration>` and the note options, with the
// indented curve lines they need after a line feed; no final line feed.
void append_note_values(std::string& out, const song::Note& note);

// Appends `<sound> <start> <pitch> <duration>`, the note options and the
// curve lines they need, ended by a line feed.
void append_note_line(std::string& out, const song::Note& note);

}  // namespace ostrel::track::format::clips
