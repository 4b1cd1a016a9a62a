#pragma once
// Motif and subtrack placement lines of a layer block, and the override lines
// indented under them, read and written.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/tokens.hpp"

namespace ostrel::track::format::clips {

// `<motif> <start> <sound> [transpose <offset>] [tuning <name>] [snap <scale>]`:
// the words after the leading "motif".
std::expected<song::MotifInstance, ParseError> parse_motif_line(WordStream& words, std::size_t line);

// `<layer> <start> [<sound>] [transpose <offset>] [tuning <name>] [snap <scale>]`:
// the words after the leading "subtrack".
std::expected<song::SubtrackInstance, ParseError> parse_subtrack_line(WordStream& words, std::size_t line);

// An unsigned 64-bit index word; fails with "invalid index for {name}: '{word}'".
std::expected<std::uint64_t, ParseError> parse_index(std::string_view word, std::size_t line, std::string_view name);

// Reads one trimmed override line: `note <index> [fields]` appends to the
// overrides, `trim <from> <count>` sets the trim; on failure neither changes.
std::expected<void, ParseError> apply_placement_override(std::vector<song::NoteOverride>& overrides,
                                                         std::optional<song::TrimRange>& trim,
                                                         std::string_view line_text, std::size_t line);
std::expected<void, ParseError> apply_motif_override(song::MotifInstance& placement, std::string_view line_text,
                                                     std::size_t line);
std::expected<void, ParseError> apply_subtrack_override(song::SubtrackInstance& placement,
                                                        std::string_view line_text, std::size_t line);

// One override as `note <index> ...`, without indent or line feed.
std::string format_note_override(const song::NoteOverride& change);

// Appends the placement line, its override lines and its trim line, each
// ending with a line feed.
void append_motif_instance(std::string& out, const song::MotifInstance& placement);
void append_subtrack_instance(std::string& out, const song::SubtrackInstance& placement);

}  // namespace ostrel::track::format::clips
