#pragma once
// Readers of the small constructs that several line grammars share: curve
// shape words, quoted texts, arpeggios and the numbers of effect fields.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/tokens.hpp"

namespace ostrel::track::format {

// "linear", "ease-in", "ease-out" or "ease", compared exactly.
std::expected<song::CurveShape, ParseError> parse_curve(std::string_view word, std::size_t line);

// Takes the next word when it is a curve word; otherwise leaves it in the
// stream and gives none.
std::optional<song::CurveShape> curve_token(WordStream& words);

// What writers append after a value for its shape: nothing for ease, else a
// space and the curve word.
std::string_view curve_suffix(song::CurveShape shape);

// The text of a quoted text whose opening quote the caller has removed from
// the first word; takes words until one ends with a quote and joins them with
// single spaces.
std::expected<std::string, ParseError> read_quoted(std::string_view first_rest, WordStream& words, std::size_t line);

// A quoted file path: it ends where `read_quoted` ends, but the text between
// the quotes is kept exactly as written, white space included, so every path
// without a double quote or line break reads back as it was written. `first`
// is the whole first word, opening quote included; the stream's words must
// view one text.
std::expected<std::string, ParseError> read_quoted_path(std::string_view first, WordStream& words,
                                                        std::size_t line);

// Offsets from the first word on, then `rate` and the rate; the words after
// the rate stay in the stream.
std::expected<song::Arpeggio, ParseError> parse_arpeggio(std::string_view first, WordStream& words,
                                                         std::size_t line);

// The next word as the number of the field `label` of the effect `effect`.
std::expected<float, ParseError> take_float(WordStream& words, std::string_view label, std::string_view effect,
                                            std::size_t line);

}  // namespace ostrel::track::format
