/*
 * Checks how a sung syllable is split into notes, one for each phoneme, with lengths that fill the
 * requested time and a pitch that glides across them. Consonants take fixed nominal lengths and
 * the nuclei share the rest equally; when that cannot work, all nominal lengths are scaled
 * instead. Most cases go through one helper that compares symbols and seconds and leaves pitch to
 * separate tests.
 */
#include "orvox/sing/syllable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvox::sing {
namespace {

struct Timed {
  std::string symbol;
  float seconds;
};

std::vector<Timed> timing(const std::vector<Note>& notes) {
  std::vector<Timed> out;
  for (const Note& n : notes) out.push_back({n.phoneme.to_string(), n.seconds});
  return out;
}

void expect_timing(const std::string& text, float seconds, const std::vector<Timed>& expected) {
  const auto notes = syllable(text, 220.0f, 220.0f, seconds);
  ASSERT_TRUE(notes.has_value()) << text;
  const auto got = timing(*notes);
  // The sizes must match before the loop, which indexes both lists by the same position.
  ASSERT_EQ(got.size(), expected.size()) << text;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].symbol, expected[i].symbol) << text << " " << i;
    EXPECT_NEAR(got[i].seconds, expected[i].seconds, 1e-5) << text << " " << i;
  }
}

TEST(SyllableTest, NucleiShareWhatTheConsonantsLeave) {
  expect_timing("a", 1.0f, {{"a", 1.0f}});
  expect_timing("sa", 1.0f, {{"s", 0.08f}, {"a", 0.92f}});
  expect_timing("sa", 0.1f, {{"s", 0.08f}, {"a", 0.02f}});
  // The consonants take 0.08 + 4 * 0.1 = 0.48 of the second, which leaves 0.52 for the only vowel.
  // Outer spaces and the capital do not matter.
  expect_timing(" Strand ", 1.0f, {{"s", 0.08f}, {"t", 0.1f}, {"r", 0.1f}, {"a", 0.52f}, {"n", 0.1f}, {"d", 0.1f}});
  expect_timing("hai", 0.88f, {{"h", 0.08f}, {"a", 0.4f}, {"i", 0.4f}});
}

TEST(SyllableTest, WithoutVowelsTheSonorantsAreTheNuclei) {
  expect_timing("mn", 1.0f, {{"m", 0.5f}, {"n", 0.5f}});
  expect_timing("smn", 0.5f, {{"s", 0.08f}, {"m", 0.21f}, {"n", 0.21f}});
}

TEST(SyllableTest, TooShortSyllablesScaleEveryNominalLength) {
  // The s alone needs 0.08, more than the 0.05 given, so the vowel gets a nominal 0.3 and both
  // shrink by 0.05 / 0.38.
  expect_timing("sa", 0.05f, {{"s", 0.08f * 0.05f / 0.38f}, {"a", 0.3f * 0.05f / 0.38f}});
  // Only consonants: no nucleus, so the nominal lengths are scaled.
  expect_timing("pst", 0.56f, {{"p", 0.2f}, {"s", 0.16f}, {"t", 0.2f}});
  // A negative or NaN length counts as zero, yet the notes are still returned.
  expect_timing("ka", -1.0f, {{"k", 0.0f}, {"a", 0.0f}});
  expect_timing("ka", std::nanf(""), {{"k", 0.0f}, {"a", 0.0f}});
}

TEST(SyllableTest, PitchGlidesLinearlyOverTheSyllable) {
  const auto notes = syllable("sal", 200.0f, 300.0f, 1.0f);  // s 0.08, a 0.82, l 0.1
  ASSERT_TRUE(notes.has_value());
  ASSERT_EQ(notes->size(), 3u);
  EXPECT_FLOAT_EQ((*notes)[0].from, 200.0f);
  // The pitch follows elapsed time, not the note count: 200 + 100 * 0.08 = 208, and 290 after 0.9
  // seconds.
  EXPECT_NEAR((*notes)[0].to, 208.0f, 1e-3);
  EXPECT_NEAR((*notes)[1].from, 208.0f, 1e-3);
  EXPECT_NEAR((*notes)[1].to, 290.0f, 1e-3);
  EXPECT_NEAR((*notes)[2].to, 300.0f, 1e-3);
  for (const Note& n : *notes) EXPECT_EQ(n.short_transition, 0);
}

TEST(SyllableTest, ASyllableOfNoTimeStaysAtTheStartPitch) {
  const auto notes = syllable("la", 200.0f, 300.0f, 0.0f);
  ASSERT_TRUE(notes.has_value());
  for (const Note& n : *notes) {
    EXPECT_EQ(n.from, 200.0f);
    EXPECT_EQ(n.to, 200.0f);
    EXPECT_EQ(n.seconds, 0.0f);
  }
}

TEST(SyllableTest, EmptyTextGivesNoNotesAndUnknownCharactersFail) {
  EXPECT_TRUE(syllable("", 200.0f, 200.0f, 1.0f)->empty());
  EXPECT_TRUE(syllable(" \t", 200.0f, 200.0f, 1.0f)->empty());
  const auto error = syllable("la la", 200.0f, 200.0f, 1.0f);
  ASSERT_FALSE(error.has_value());
  // Only outer whitespace is trimmed, so the inner space is reported as unknown.
  EXPECT_EQ(error.error().character, " ");
  EXPECT_EQ(syllable("l\u00C6", 200.0f, 200.0f, 1.0f).error().character, "\u00E6");
}

}  // namespace
}  // namespace orvox::sing
