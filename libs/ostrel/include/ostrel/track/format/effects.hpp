#pragma once
// The text of a layer's `@effect` directive, read and written.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "ostrel/song/effect.hpp"
#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::format {

// Reads the trimmed text after `@effect`: the kind word, then its numbers,
// clamped to the ranges the kinds allow, with defaults for the optional
// ones. Words after the last field are ignored.
std::expected<song::Effect, ParseError> parse_effect(std::string_view text, std::size_t line);

// The text after `@effect`, every field written.
std::string format_effect(const song::Effect& effect);

}  // namespace ostrel::track::format
