/*
 * Parses the small pieces that lines of the format share: curve names, quoted text, arpeggios and
 * the numbers of effects. The functions take words from the caller's WordStream and leave it just
 * after what they used, so calls must follow the order of the line. Errors carry the line number
 * given by the caller.
 */
#include "ostrel/track/format/words.hpp"

#include <array>
#include <utility>

#include "ostrel/track/format/numbers.hpp"

namespace ostrel::track::format {
namespace {

using song::CurveShape;

// A new curve needs a row here, and also a place in the message of parse_curve and in
// curve_suffix, which don't read this table.
constexpr std::array<std::pair<std::string_view, CurveShape>, 4> curve_words{{
    {"linear", CurveShape::linear()},
    {"ease-in", CurveShape::ease_in()},
    {"ease-out", CurveShape::ease_out()},
    {"ease", CurveShape::ease()},
}};

std::optional<CurveShape> curve_of(std::string_view word) {
  for (const auto& [name, shape] : curve_words) {
    if (name == word) return shape;
  }
  return std::nullopt;
}

}  // namespace

std::expected<CurveShape, ParseError> parse_curve(std::string_view word, std::size_t line) {
  if (const auto shape = curve_of(word)) return *shape;
  return std::unexpected(
      err(line, "unknown curve '" + std::string(word) + "' (expected linear, ease-in, ease-out or ease)"));
}

// The word is peeked at first and taken only if it names a curve; any other word stays in the
// stream for the caller.
std::optional<CurveShape> curve_token(WordStream& words) {
  const auto word = words.peek();
  if (!word) return std::nullopt;
  const auto shape = curve_of(*word);
  if (shape) words.next();
  return shape;
}

// The leading space lets the result be appended straight to a line. Plain ease is written as
// nothing. Ease and linear must be ruled out first, since eases_in only separates the last two.
std::string_view curve_suffix(CurveShape shape) {
  if (shape == CurveShape::ease()) return "";
  if (shape == CurveShape::linear()) return " linear";
  return shape.eases_in ? " ease-in" : " ease-out";
}

// Words are joined by one space, so runs of white space shrink: first_rest `la`, then `di` and
// `da"`, gives `la di da`. An empty first_rest doesn't count as closed.
std::expected<std::string, ParseError> read_quoted(std::string_view first_rest, WordStream& words, std::size_t line) {
  std::string text(first_rest);
  while (text.empty() || text.back() != '"') {
    const auto word = words.next();
    if (!word) return std::unexpected(err(line, "unterminated note text (missing '\"')"));
    text += ' ';
    text += *word;
  }
  text.pop_back();
  return text;
}

std::expected<std::string, ParseError> read_quoted_path(std::string_view first, WordStream& words,
                                                        std::size_t line) {
  // The first word closes the text only after its opening quote.
  const auto closes = [first](std::string_view word) {
    // A first word that is a lone quote is the opening one, so it can't also close the text; the
    // pointer comparison tells it from a later lone quote.
    return !word.empty() && word.back() == '"' && (word.data() != first.data() || word.size() >= 2);
  };
  std::string_view last = first;
  while (!closes(last)) {
    const auto word = words.next();
    if (!word) return std::unexpected(err(line, "unterminated note text (missing '\"')"));
    last = *word;
  }
  // Copying from the source line keeps the spacing inside the quotes exactly, which needs first
  // and the stream to view the same buffer. For `""` both pointers meet and the path is empty.
  const char* begin = first.data() + 1;
  const char* end = last.data() + last.size() - 1;
  return std::string(begin, end);
}

// `0 4 7 rate 12` gives the offsets 0, 4 and 7 and the rate 12. Words after the rate stay in the
// stream.
std::expected<song::Arpeggio, ParseError> parse_arpeggio(std::string_view first, WordStream& words,
                                                         std::size_t line) {
  const auto missing_rate = [line] { return std::unexpected(err(line, "arpeggio needs 'rate <steps per second>'")); };
  song::Arpeggio arpeggio;
  // The first word is always an offset, even the word rate.
  for (std::optional<std::string_view> word = first; *word != "rate" || arpeggio.offsets.empty();) {
    const auto offset = parse_float(*word, line, "arpeggio offset");
    if (!offset) return std::unexpected(offset.error());
    arpeggio.offsets.push_back(*offset);
    word = words.next();
    if (!word) return missing_rate();
  }
  const auto rate_word = words.next();
  if (!rate_word) return std::unexpected(err(line, "arpeggio rate needs a value"));
  const auto rate = parse_float(*rate_word, line, "arpeggio rate");
  if (!rate) return std::unexpected(rate.error());
  // Written as a negation so that NaN is refused along with zero and negative rates.
  if (!(*rate > 0.0f)) return missing_rate();
  arpeggio.rate = *rate;
  return arpeggio;
}

std::expected<float, ParseError> take_float(WordStream& words, std::string_view label, std::string_view effect,
                                            std::size_t line) {
  const auto word = words.next();
  if (!word) {
    return std::unexpected(err(line, "effect '" + std::string(effect) + "' missing " + std::string(label)));
  }
  return parse_float(*word, line, label);
}

}  // namespace ostrel::track::format
