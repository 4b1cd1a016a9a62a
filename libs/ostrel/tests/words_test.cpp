/*
 * Checks the word-level readers that line parsers are built from: curve words, quoted text,
 * arpeggios and numeric fields. Most of them draw from a WordStream that the caller goes on
 * reading, so the tests check what is left in it as well as the value returned. Readers that take
 * a first word expect the caller to have pulled it from the stream already. Failures carry the
 * line number passed in and an exact message.
 */
#include "ostrel/track/format/words.hpp"

#include <gtest/gtest.h>

namespace ostrel::track::format {
namespace {

using song::CurveShape;

// Begins with the quote that closes the rejected word in the message.
const std::string unknown_curve_suffix = "' (expected linear, ease-in, ease-out or ease)";

TEST(ParseCurveTest, ReadsTheFourWordsExactly) {
  const std::pair<const char*, CurveShape> cases[] = {{"linear", CurveShape::linear()},
                                                      {"ease-in", CurveShape::ease_in()},
                                                      {"ease-out", CurveShape::ease_out()},
                                                      {"ease", CurveShape::ease()}};
  for (const auto& [word, shape] : cases) {
    EXPECT_EQ(parse_curve(word, 1), shape) << word;
    // The suffix brings its own leading space, so it can be appended to a line directly. Ease is
    // the default and is written as nothing.
    EXPECT_EQ(curve_suffix(shape), shape == CurveShape::ease() ? "" : " " + std::string(word));
  }
  // Each literal becomes a std::string here, because the message below is built with + and two
  // char pointers cannot be added.
  for (const std::string word : {"Ease", "smooth", ""}) {
    EXPECT_EQ(parse_curve(word, 5).error(), err(5, "unknown curve '" + word + unknown_curve_suffix));
  }
}

// A word that is not a curve stays in the stream: "volume" is still next after the failed attempt,
// so an optional curve can be tried before other fields.
TEST(CurveTokenTest, TakesOnlyACurveWord) {
  WordStream with_curve("linear volume 2");
  EXPECT_EQ(curve_token(with_curve), CurveShape::linear());
  EXPECT_EQ(with_curve.next(), "volume");
  WordStream without("volume 2");
  EXPECT_EQ(curve_token(without), std::nullopt);
  EXPECT_EQ(without.next(), "volume");
  WordStream empty("");
  EXPECT_EQ(curve_token(empty), std::nullopt);
}

// Text ends at the first word whose last character is a quote; a quote inside a word, as in a"b",
// is kept. Words are joined by one space, so an empty first word, meaning a space right after the
// opening quote, gives " word". Nothing beyond the closing word is consumed.
TEST(ReadQuotedTest, JoinsWordsUpToTheClosingQuote) {
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      // first word without its opening quote, further words, text, words left
      {"hello", "big world\" volume 2", "hello big world", "volume"},
      {"\"", "after", "", "after"},
      {"", "word\"", " word", ""},
      {"a\"b\"", "", "a\"b", ""},
      {"say\"", "x", "say", "x"},
  };
  for (const auto& [first, rest, text, left] : cases) {
    WordStream words(rest);
    EXPECT_EQ(read_quoted(first, words, 1), text) << first;
    EXPECT_EQ(words.next().value_or(""), left) << first;
  }
}

// Running out of words is an error even when the first word is empty and the stream has nothing in
// it.
TEST(ReadQuotedTest, FailsWithoutAClosingQuote) {
  WordStream words("more words");
  EXPECT_EQ(read_quoted("unclosed", words, 3).error(), err(3, "unterminated note text (missing '\"')"));
  WordStream none("");
  EXPECT_EQ(read_quoted("", none, 3).error(), err(3, "unterminated note text (missing '\"')"));
}

// Offsets are read until the word "rate", which takes exactly one value, so "volume" remains for
// the caller. The first offset arrives separately and leads the list.
TEST(ParseArpeggioTest, ReadsOffsetsThenTheRateAndStops) {
  WordStream words("4 7 rate 8 volume 0.5");
  const auto arpeggio = parse_arpeggio("0", words, 1);
  ASSERT_TRUE(arpeggio.has_value());
  EXPECT_EQ(arpeggio->offsets, (std::vector<float>{0.0f, 4.0f, 7.0f}));
  EXPECT_EQ(arpeggio->rate, 8.0f);
  EXPECT_EQ(words.next(), "volume");
}

// A rate must be above zero, and NaN fails that too; both get the same message as a missing rate.
// The first word is always read as an offset, so "rate" in that place is an invalid number.
TEST(ParseArpeggioTest, ReportsEachFault) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"0", "4 7", "arpeggio needs 'rate <steps per second>'"},
      {"0", "rate 0", "arpeggio needs 'rate <steps per second>'"},
      {"0", "rate -2", "arpeggio needs 'rate <steps per second>'"},
      {"0", "rate nan", "arpeggio needs 'rate <steps per second>'"},
      {"0", "rate", "arpeggio rate needs a value"},
      {"0", "rate fast", "invalid number for arpeggio rate: 'fast'"},
      {"rate", "4", "invalid number for arpeggio offset: 'rate'"},
      {"0", "x rate 4", "invalid number for arpeggio offset: 'x'"},
  };
  for (const auto& [first, rest, message] : cases) {
    WordStream words(rest);
    EXPECT_EQ(parse_arpeggio(first, words, 2).error(), err(2, message)) << rest;
  }
}

// The three calls share one stream and depend on their order: the first takes 0.5, the second
// consumes "wet" although it fails, and the third finds nothing left. The effect's name appears
// only in the message for a missing value.
TEST(TakeFloatTest, NamesTheEffectAndField) {
  WordStream words("0.5 wet");
  EXPECT_EQ(take_float(words, "mix", "echo", 1), 0.5f);
  EXPECT_EQ(take_float(words, "mix", "echo", 1).error(), err(1, "invalid number for mix: 'wet'"));
  EXPECT_EQ(take_float(words, "mix", "echo", 1).error(), err(1, "effect 'echo' missing mix"));
}

}  // namespace
}  // namespace ostrel::track::format
