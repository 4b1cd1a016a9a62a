/*
 * Feeds short block bodies to the readers of tunings and scales and compares the resulting value,
 * the text written back or the error message. Tuning lines act in turn on one value, so their
 * order can change the result. Tables of bodies and outcomes carry the bulk of the cases; the line
 * reader is also called directly, to see what a failing line leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/multisong/scale.hpp"
#include "ostrel/track/multisong/tuning.hpp"
#include "section_text.hpp"

namespace ostrel::track::multisong {
namespace {

using song::Scale;
using song::Tuning;
using namespace ostrel::testing;

// Ratios gather over lines and are divided by the first, so 2 3 4 becomes 1 1.5 2; a first ratio
// of 0 leaves 0 5 undivided. An equal line replaces everything before it, period included: period
// 3 then equal 5 is back at period 2, while equal 5 then period 3 keeps both.
TEST(TuningSection, LinesAccumulateIntoOneTuning) {
  struct Case {
    std::string body;
    Tuning expected;
  };
  for (const Case& c : {
           Case{"", Tuning{{1.0f}, 2.0f}},
           Case{"equal 0\n", Tuning{{1.0f}, 2.0f}},
           Case{"equal 1\n", Tuning{{1.0f}, 2.0f}},
           Case{"equal 12 and more\n", Tuning::equal(12)},
           Case{"2 3 4\n", Tuning{{1.0f, 1.5f, 2.0f}, 2.0f}},
           Case{"1 9/8\n", Tuning{{1.0f, 1.125f}, 2.0f}},
           Case{"1 9/8\n\n  5/4\n", Tuning{{1.0f, 1.125f, 1.25f}, 2.0f}},
           Case{"0 5\n", Tuning{{0.0f, 5.0f}, 2.0f}},
           Case{"period 3/2\n", Tuning{{1.0f}, 1.5f}},
           Case{"equal 5\nperiod 3\n", Tuning{Tuning::equal(5).ratios, 3.0f}},
           Case{"period 3\nequal 5\n", Tuning::equal(5)},
           Case{"7 8\nequal 2\n", Tuning::equal(2)},
       }) {
    const auto tuning = read_item<Tuning>(c.body);
    ASSERT_TRUE(tuning) << c.body << tuning.error().message();
    EXPECT_EQ(*tuning, c.expected) << c.body;
  }
}

TEST(TuningSection, WritesNormalised) {
  std::string twelve_close;
  std::string twelve_off;
  for (int i = 0; i < 12; ++i) {
    // twelve_close scales the first step as well, so dividing by the first ratio cancels the
    // factor up to float rounding. In twelve_off only step 7 moves, by 2e-5, which is enough to
    // keep the ratios written out.
    const double step = std::exp2(i / 12.0);
    twelve_close += format::trim_float(static_cast<float>(step * (1 + 9e-6))) + " ";
    twelve_off += format::trim_float(static_cast<float>(step * (i == 7 ? 1 + 2e-5 : 1.0))) + " ";
  }
  // A period equal to the float 2 is not written, and 2.0000001 rounds to it. 1e39 overflows a
  // float to inf; after a first ratio of inf or NaN the rest stays undivided. A later NaN or
  // negative ratio is kept.
  for (const Normalised& c : {
           Normalised{"", "1\n"},
           Normalised{"equal 12\n", "equal 12\n"},
           Normalised{"equal 0\n", "1\n"},
           Normalised{"equal 1\n", "1\n"},
           Normalised{"period 3\nequal 5\n", "equal 5\n"},
           Normalised{"2 3 4\n", "1 1.5 2\n"},
           Normalised{"1 9/8\n", "1 1.125\n"},
           Normalised{"1 9/8 5/4 4/3 3/2 5/3 15/8\n", "1 1.125 1.25 1.3333334 1.5 1.6666666 1.875\n"},
           Normalised{"period 2.0000001\n1 1.5\n", "1 1.5\n"},
           Normalised{"period nan\nequal 3\n", "equal 3\n"},
           Normalised{"period 3\n1 2\n", "period 3\n1 2\n"},
           Normalised{"1 nan -2\n", "1 NaN -2\n"},
           Normalised{"1e39 9/8 5/4\n", "inf 1.125 1.25\n"},
           Normalised{"nan 2\n", "NaN 2\n"},
           Normalised{twelve_close + "\n", "equal 12\n"},
       }) {
    expect_normalised<Tuning>(c);
  }
  const std::string off = rewritten<Tuning>(twelve_off);
  EXPECT_TRUE(off.starts_with("1 1.0594631 ")) << off;
  EXPECT_EQ(rewritten<Tuning>(off), off);
}

TEST(TuningSection, EqualStepsOtherThanTheOctaveAreWrittenAsRatios) {
  const auto tuning = read_item<Tuning>("equal 5\nperiod 3\n");
  ASSERT_TRUE(tuning);
  // The ratios still divide an octave, the second being 2^(1/5) = 1.1486983, so under period 3
  // they are not equal steps and need two lines, period and ratios.
  EXPECT_EQ(equal_steps(*tuning), std::nullopt);
  const std::string text = written(*tuning);
  EXPECT_TRUE(text.starts_with("period 3\n1 1.1486983 ")) << text;
  EXPECT_EQ(std::ranges::count(text, '\n'), 2);
  EXPECT_EQ(read_item<Tuning>(text).value(), *tuning);
  EXPECT_EQ(equal_steps(Tuning::equal(5)), 5u);
  EXPECT_EQ(equal_steps(Tuning{{1.0f}, 2.0f}), std::nullopt);
}

TEST(TuningSection, ErrorsNameTheDocumentLineAndTheBlockLine) {
  for (const Failing& c : {
           Failing{"1\n\n2\nequal x\n", "line 6: invalid step count 'x'"},
           Failing{"equal\n", "line 3: equal needs a step count"},
           Failing{"equal twelve\n", "line 3: invalid step count 'twelve'"},
           Failing{"equal -3\n", "line 3: invalid step count '-3'"},
           Failing{"equal +\n", "line 3: invalid step count '+'"},
           Failing{"equal 99999999999999999999\n", "line 3: invalid step count '99999999999999999999'"},
           Failing{"equal 18446744073709551615\n",
                   "line 3: step count 18446744073709551615 is too large: a tuning has at most 65536 steps"},
           Failing{"period\n", "line 3: period needs a ratio"},
           Failing{"period 3/0\n", "line 3: ratio has zero denominator"},
           Failing{"1 /2\n", "line 3: invalid number for ratio numerator: ''"},
           Failing{"1 3/\n", "line 3: invalid number for ratio denominator: ''"},
           Failing{"1 1/2/3\n", "line 3: invalid number for ratio denominator: '2/3'"},
           Failing{"1 x 2\n", "line 3: invalid number for ratio: 'x'"},
           Failing{"Equal 12\n", "line 3: invalid number for ratio: 'Equal'"},
       }) {
    expect_failing<Tuning>(c);
  }
  EXPECT_EQ(read_item<Tuning>("equal 65536\n")->ratios.size(), 65536u);
}

TEST(TuningSection, LineReader) {
  Tuning tuning{{1.0f}, 2.0f};
  EXPECT_EQ(apply_tuning_line("", tuning, 4).error(), format::err(4, "empty tuning line"));
  ASSERT_TRUE(apply_tuning_line("1.5 2", tuning, 4));
  EXPECT_EQ(tuning.ratios, (std::vector<float>{1.0f, 1.5f, 2.0f}));
  // The 3 before the bad x is dropped too: a line is applied whole or not at all.
  EXPECT_FALSE(apply_tuning_line("3 x", tuning, 4));
  EXPECT_EQ(tuning.ratios.size(), 3u);
}

// Slots from all lines are merged, sorted and kept once each, like the repeated 4. An empty scale
// is written as an empty line.
TEST(ScaleSection, ReadsSortedSlotsWithoutRepeats) {
  for (const Normalised& c : {
           Normalised{"0 2 4\n7 4 5\n", "0 2 4 5 7\n"},
           Normalised{"+3\n", "3\n"},
           Normalised{"", "\n"},
           Normalised{"\n", "\n"},
           Normalised{"007 0\n", "0 7\n"},
           Normalised{"18446744073709551615\n", "18446744073709551615\n"},
       }) {
    expect_normalised<Scale>(c);
  }
  EXPECT_EQ(read_item<Scale>("0 2 4\n7 4 5\n")->slots, (std::vector<std::size_t>{0, 2, 4, 5, 7}));
  EXPECT_TRUE(read_item<Scale>("")->slots.empty());
}

TEST(ScaleSection, ErrorsNameTheDocumentLineAndTheBlockLine) {
  // Starts with the closing quote, so each row adds only the opening quote and the word. The last
  // row is 2^64, one past the largest 64-bit index.
  const std::string hint = "' is not a slot index: a scale selects whole slots of its tuning's grid, written as counting numbers";
  for (const Failing& c : {
           Failing{"-1\n", "line 3: '-1" + hint},
           Failing{"0 2\n\n2.5\n", "line 5: '2.5" + hint},
           Failing{"do\n", "line 3: 'do" + hint},
           Failing{"+\n", "line 3: '+" + hint},
           Failing{"18446744073709551616\n", "line 3: '18446744073709551616" + hint},
       }) {
    expect_failing<Scale>(c);
  }
}

}  // namespace
}  // namespace ostrel::track::multisong
