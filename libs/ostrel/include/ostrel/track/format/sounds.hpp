#pragma once
// The grammar of a # Sounds block: harmonic lines and @ directives, read into a
// `Sound` and written back with every default left out. `Sound::parse`,
// `Sound::serialize` and `Sound::rename_references` are built from these.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/song/sound.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/tokens.hpp"

namespace ostrel::track::format {

// One harmonic line (`saw 0.5`, `sine@2 0.2 duty 0.3`, `wave@3 mywave 0.2`).
std::expected<void, ParseError> apply_harmonic_line(song::Sound& sound, std::string_view line,
                                              std::size_t line_number);

// One directive: the keyword without its `@` and the rest of the line.
std::expected<void, ParseError> apply_sound_directive(song::Sound& sound, std::string_view keyword,
                                                std::string_view rest, std::size_t line_number);

// A duration in seconds with an optional curve word (ease without one).
std::expected<song::EnvelopeStage, ParseError> parse_envelope(std::string_view seconds,
                                                              std::optional<std::string_view> curve,
                                                              std::size_t line_number);

// The rate, depth and optional shape of a vibrato or tremolo; `directive`
// labels the numbers.
std::expected<song::Modulation, ParseError> parse_lfo(std::string_view rate, WordStream& words,
                                                      std::size_t line_number,
                                                      std::string_view directive);

// The block body: one line per harmonic, zone and set value, each ended by a line feed.
std::string format_sound(const song::Sound& sound);

// `@{name} {seconds}` with the curve word of any shape but ease.
std::string format_envelope(std::string_view name, const song::EnvelopeStage& stage);

// `@{name} {rate} {depth}` with the shape unless it is empty or sine.
std::string format_modulation(std::string_view name, const song::Modulation& modulation);

}  // namespace ostrel::track::format
