/*
 * Checks that a ratio is read either as one number or as a fraction cut at its first slash, and
 * that a tuning list is rescaled in place to start at one.
 */
#include "ostrel/track/format/ratios.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel::track::format {
namespace {

TEST(ParseRatioTest, ReadsNumbersAndFractions) {
  EXPECT_EQ(parse_ratio("3/2", 1), 1.5f);
  EXPECT_EQ(parse_ratio("1.5", 1), 1.5f);
  // Divided in 32-bit arithmetic.
  EXPECT_EQ(parse_ratio("1/3", 1), 1.0f / 3.0f);
  // Only a zero denominator is refused; NaN passes through the division and comes out as a NaN
  // value.
  EXPECT_TRUE(std::isnan(*parse_ratio("1/nan", 1)));
}

TEST(ParseRatioTest, NamesThePartThatFailed) {
  const std::pair<const char*, const char*> cases[] = {
      {"/2", "invalid number for ratio numerator: ''"},
      {"3/", "invalid number for ratio denominator: ''"},
      {"1/2/3", "invalid number for ratio denominator: '2/3'"},
      {"x/2", "invalid number for ratio numerator: 'x'"},
      {"3/0", "ratio has zero denominator"},
      {"3/-0", "ratio has zero denominator"},
      {"abc", "invalid number for ratio: 'abc'"},
  };
  // Whole errors are compared, so the line number 9 must come back along with the text.
  for (const auto& [token, message] : cases) EXPECT_EQ(parse_ratio(token, 9).error(), err(9, message)) << token;
}

TEST(NormalizeTuningTest, StartsTheListAtOneKeepingProportions) {
  const std::pair<std::vector<float>, std::vector<float>> cases[] = {
      {{}, {1.0f}},
      {{2.0f, 3.0f, 4.0f}, {1.0f, 1.5f, 2.0f}},
      {{1.0f, 1.25f}, {1.0f, 1.25f}},
      {{0.0f, 5.0f}, {0.0f, 5.0f}},
  };
  // Each pair is copied because normalize_tuning changes its argument. Dividing 2, 3, 4 by the
  // first entry gives 1, 1.5, 2; an empty list becomes a single 1, and a list led by 0 stays as it
  // is.
  for (auto [ratios, expected] : cases) {
    normalize_tuning(ratios);
    EXPECT_EQ(ratios, expected);
  }
}

}  // namespace
}  // namespace ostrel::track::format
