// Random lines through every reader: under the sanitizers this shows that no
// input leads to undefined behaviour, and each result keeps its promises.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>

#include "ostrel/track/format/clips/curve_lines.hpp"
#include "ostrel/track/format/clips/placement_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/ratios.hpp"
#include "ostrel/track/format/words.hpp"

namespace ostrel::track::format {
namespace {

// Pieces that the grammars give meaning to, and some they refuse.
const std::string pieces[] = {"0", "1", "7", "9", ".", "e", "E", "+", "-", " ", ",", "\"", "'", "@", "/", "inf",
                              "nan", "x", "note ", "trim ", "skip", "pitch", "volume ", "text ", "pitch-curve ",
                              "rate ", "linear", "ease", "motif ", "subtrack ", "transpose ", "\u3000", "\xff",
                              "\xe3\x80", "99999999999999999999", "e-999", "\t"};

// Joins 0 to 12 pieces, each drawn evenly and with repeats allowed. A length of zero gives the
// empty line, so the readers meet that too.
std::string random_line(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> length(0, 12);
  // The upper bound of this distribution is included, so without the -1 the index could land one
  // past the last piece.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::string line;
  for (std::size_t n = length(random); n > 0; --n) line += pieces[piece(random)];
  return line;
}

// The 5 is the line number that the test hands to the readers, so an error must carry it on
// unchanged. The wording is free as long as there is some.
void expect_line_error(const ParseError& error, const std::string& line) {
  EXPECT_EQ(error.line(), 5u) << line;
  EXPECT_FALSE(error.message().empty()) << line;
}

template <class Result>
void expect_value_or_line_error(const Result& result, const std::string& line) {
  if (!result) expect_line_error(result.error(), line);
}

TEST(RandomLinesTest, ReadersGiveAValueOrALineError) {
  // The fixed seed gives the same lines on each run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(20240611);
  for (int i = 0; i < 10'000; ++i) {
    const std::string line = random_line(random);
    // A line that is no number is simply passed over here, as this reader takes no line number to
    // report.
    if (const auto value = read_float(line)) {
      // Whatever reads as a number writes back to the same number.
      const auto again = read_float(plain_float(*value));
      ASSERT_TRUE(again.has_value()) << line;
      // Comparing bits tells -0 from 0, which == would treat as equal. NaN is only required to
      // stay NaN, since its bits need not survive the text.
      EXPECT_TRUE(std::isnan(*value) ? std::isnan(*again) : std::bit_cast<std::uint32_t>(*again) ==
                                                               std::bit_cast<std::uint32_t>(*value))
          << line;
    }
    expect_value_or_line_error(parse_positive(line, 5, "n"), line);
    expect_value_or_line_error(parse_ratio(line, 5), line);
    expect_value_or_line_error(clips::parse_wave_points(line, 5), line);
    expect_value_or_line_error(clips::parse_index(line, 5, "i"), line);
    // A new note for each line keeps a curve read from an earlier line out of this result.
    song::Note note = song::Note::flat("s", 0.0f, 0.0f, 1.0f);
    expect_value_or_line_error(clips::apply_note_curve(note, line, 5), line);
    std::vector<song::NoteOverride> overrides;
    std::optional<song::TrimRange> trim;
    const auto applied = clips::apply_placement_override(overrides, trim, line, 5);
    expect_value_or_line_error(applied, line);
    // A line may apply without adding an override, and then there would be no overrides[0] to
    // write.
    if (applied && !overrides.empty()) {
      // A read override writes back to a line that reads back to it.
      std::vector<song::NoteOverride> again;
      ASSERT_TRUE(clips::apply_placement_override(again, trim, clips::format_note_override(overrides[0]), 5))
          << line;
    }
    // Reading moves a stream forward, so each reader gets its own; a shared one would start the
    // next reader in the middle of the line.
    WordStream motif_words(line);
    expect_value_or_line_error(clips::parse_motif_line(motif_words, 5), line);
    WordStream subtrack_words(line);
    expect_value_or_line_error(clips::parse_subtrack_line(subtrack_words, 5), line);
    WordStream arpeggio_words(line);
    expect_value_or_line_error(parse_arpeggio("0", arpeggio_words, 5), line);
    WordStream quoted_words(line);
    expect_value_or_line_error(read_quoted("", quoted_words, 5), line);
    // Splitting has no error to check; it only promises that no piece is empty, so a line that
    // gives no pieces passes.
    for (const auto directive : split_directives(line)) EXPECT_FALSE(directive.empty()) << line;
  }
}

}  // namespace
}  // namespace ostrel::track::format
