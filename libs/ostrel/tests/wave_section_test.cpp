/*
 * Checks the text form of a wave, one point per line as x, y and an optional curve word, in both
 * directions. Whole blocks go through the shared section helpers, for parsing, for normalised
 * output and for error messages. The last test calls the single-point reader directly, which is
 * where the order of neighbouring points is enforced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/track/multisong/wave.hpp"
#include "section_text.hpp"

namespace ostrel::track::multisong {
namespace {

using namespace ostrel::testing;
using song::CurveShape;
using song::WavePoint;

TEST(WaveSection, ReadsPointsWithTheirShapes) {
  // Indentation and blank lines are ignored, and a point without a curve word gets ease.
  const auto wave = read_item<Wave>("0 0\n0.25 1 linear\n  0.75 -1 ease-in\n\n1 0\n");
  ASSERT_TRUE(wave) << wave.error().message();
  EXPECT_EQ(wave->points, (std::vector<WavePoint>{{0.0f, 0.0f, CurveShape::ease()},
                                                  {0.25f, 1.0f, CurveShape::linear()},
                                                  {0.75f, -1.0f, CurveShape::ease_in()},
                                                  {1.0f, 0.0f, CurveShape::ease()}}));
}

// Ease is the default, so the writer leaves it out. Two points may share an x, which makes a jump;
// negative zero is written as 0, and y may be NaN or infinite.
TEST(WaveSection, WritesNormalised) {
  for (const Normalised& c : {
           Normalised{"0 0\n0.25 1 linear\n0.75 -1 ease-in\n1 0\n", "0 0\n0.25 1 linear\n0.75 -1 ease-in\n1 0\n"},
           Normalised{"0.5 1\n0.5 -1 ease-out\n1 0 ease\n", "0.5 1\n0.5 -1 ease-out\n1 0\n"},
           Normalised{"\t0.50   1.0e0\n", "0.5 1\n"},
           Normalised{"-0 nan\n1 inf\n", "0 NaN\n1 inf\n"},
           Normalised{"", ""},
           Normalised{"\n \n", ""},
       }) {
    expect_normalised<Wave>(c);
  }
}

TEST(WaveSection, ErrorsNameTheDocumentLineAndTheBlockLine) {
  for (const Failing& c : {
           Failing{"0.5 1\n0.4 0\n", "line 4: wave vertices must run in non-decreasing x"},
           Failing{"1.5 0\n", "line 3: wave x must be within 0..=1"},
           Failing{"-0.1 0\n", "line 3: wave x must be within 0..=1"},
           Failing{"nan 0\n", "line 3: wave x must be within 0..=1"},
           Failing{"0 0 0\n", "line 3: unknown curve '0' (expected linear, ease-in, ease-out or ease)"},
           Failing{"0\n", "line 3: wave vertex needs '<x> <y>' plus an optional curve"},
           Failing{"0 0 linear extra\n", "line 3: wave vertex needs '<x> <y>' plus an optional curve"},
           Failing{"x 0\n", "line 3: invalid number for wave x: 'x'"},
           Failing{"2 y\n", "line 3: invalid number for wave y: 'y'"},
           Failing{"0 0\n\n\n0.5 0 Linear\n", "line 6: unknown curve 'Linear' (expected linear, ease-in, ease-out or ease)"},
       }) {
    expect_failing<Wave>(c);
  }
}

// The previous point is an argument, so the reader keeps no state. An equal x is accepted; only a
// smaller one fails.
TEST(WaveSection, PointReaderChecksThePreviousPoint) {
  EXPECT_TRUE(parse_wave_point(std::nullopt, "0.2 1", 1));
  EXPECT_EQ(parse_wave_point(WavePoint{0.3f, 0.0f}, "0.2 1", 5).error(),
            format::err(5, "wave vertices must run in non-decreasing x"));
  EXPECT_EQ(parse_wave_point(WavePoint{0.2f, 0.0f}, "0.2 1", 5)->x, 0.2f);
}

}  // namespace
}  // namespace ostrel::track::multisong
