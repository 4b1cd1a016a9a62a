#pragma once
// Point lists and the pitch and volume curve lines indented under a note.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::format::clips {

// True when the untrimmed line starts with a space or a tab: a line that
// belongs to the clip line above it.
bool is_indented(std::string_view line);

// True when the first word of the line is exactly "pitch" or "volume".
bool is_note_curve_line(std::string_view line);

// Comma-separated points `<x> <y> [curve]`, in the order written.
std::expected<std::vector<song::WavePoint>, ParseError> parse_wave_points(std::string_view text, std::size_t line);

// Applies a trimmed `pitch <points>` or `volume <points>` line to the note; on
// failure the note is unchanged.
std::expected<void, ParseError> apply_note_curve(song::Note& note, std::string_view line_text, std::size_t line);

// The points as `x y[ curve]`, joined by a comma and a space.
std::string format_curve_points(const std::vector<song::WavePoint>& points);

}  // namespace ostrel::track::format::clips
