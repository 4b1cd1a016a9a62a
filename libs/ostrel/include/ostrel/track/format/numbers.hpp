#pragma once
// Readers of the number, integer and boolean tokens of track lines. A token is
// one word of an already trimmed line; the readers never trim or skip.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/tokens.hpp"

namespace ostrel::track::format {

// The 32-bit float of a token in the number syntax, nearest with ties to
// even; none when the token is not in that syntax. Too large reads as an
// infinity of its sign, too small as a zero of its sign.
std::optional<float> read_float(std::string_view token);

// `read_float`, failing with "invalid number for {what}: '{token}'".
std::expected<float, ParseError> parse_float(std::string_view token, std::size_t line, std::string_view what);

// Takes the next word and reads it as `parse_float` does; fails with
// "{what} needs a value" when no word is left.
std::expected<float, ParseError> parse_next_float(WordStream& words, std::size_t line, std::string_view what);

// One optional leading `+`, then at least one decimal digit and nothing else,
// with a value of at most `largest`; none otherwise.
std::optional<std::uint64_t> read_unsigned(std::string_view token, std::uint64_t largest);

// An unsigned 32-bit integer of at least 1; fails with
// "invalid positive integer for {what}: '{token}'".
std::expected<std::uint32_t, ParseError> parse_positive(std::string_view token, std::size_t line,
                                                        std::string_view what);

// true, yes, on, 1 / false, no, off, 0 and the empty token (false), compared
// exactly; fails with "invalid bool for {what}: '{token}'".
std::expected<bool, ParseError> parse_bool(std::string_view token, std::size_t line, std::string_view what);

}  // namespace ostrel::track::format
