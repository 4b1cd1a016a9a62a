/*
 * Checks the sampling of waveforms and envelopes, plus the small defaults built around them.
 * Standard shapes are looked up by name, while drawn ones are lists of points whose curve shape
 * governs the stretch up to the next point. The two samplers differ at the edges: a wave is
 * periodic and runs from its last point back to its first, whereas an envelope holds its end
 * values. Exact comparisons are used where the arithmetic has to match bit for bit or is exact,
 * and a tolerance elsewhere.
 */
#include "ostrel/waveform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ostrel::waveform {
namespace {

using song::CurveShape;
using song::WavePoint;

constexpr CurveShape linear = CurveShape::linear();
constexpr CurveShape ease_in = CurveShape::ease_in();
constexpr CurveShape ease_out = CurveShape::ease_out();
constexpr CurveShape ease = CurveShape::ease();

void expect_table(const std::vector<float>& table, const std::vector<float>& expected) {
  // A size mismatch leaves this helper before the loop could index past the shorter table; the
  // calling test carries on.
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_NEAR(table[i], expected[i], 1e-6f) << "sample " << i;
  }
}

// Four samples fall on phases 0, 0.25, 0.5 and 0.75; phase 1 is not included because it is the
// next period's 0. The hill values fit 2 sin(pi x) - 1, which at 0.25 is about 0.414.
TEST(StandardWaveformTest, FourSampleTablesOfTheStandardShapes) {
  struct Case {
    std::string name;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"saw", {-1.0f, -0.5f, 0.0f, 0.5f}},
      {"hard_square", {1.0f, 1.0f, -1.0f, -1.0f}},
      {"triangle", {0.0f, 1.0f, 0.0f, -1.0f}},
      {"sine", {0.0f, 1.0f, 0.0f, -1.0f}},
      {"soft_square", {0.0f, 0.5f, 0.0f, -0.5f}},
      {"hill", {-1.0f, std::sqrt(2.0f) - 1.0f, 1.0f, std::sqrt(2.0f) - 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = standard_waveform(c.name, 4);
    ASSERT_TRUE(table.has_value());
    expect_table(*table, c.expected);
  }
}

// Names are matched exactly, including case. An unknown name gives no table, while zero samples of
// a known one give a table that is present but empty, so callers can tell the two apart.
TEST(StandardWaveformTest, OtherNamesGiveNoneAndZeroSamplesGiveAnEmptyTable) {
  EXPECT_FALSE(standard_waveform("Sine", 4).has_value());
  EXPECT_FALSE(standard_waveform("square", 4).has_value());
  EXPECT_FALSE(standard_waveform_at("tri", 0.0f).has_value());
  const auto empty = standard_waveform("saw", 0);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(EasingTest, SegmentMidpointsOfTheFourShapes) {
  struct Case {
    CurveShape shape;
    float expected;  // twice the eased fraction at t = 0.5
  };
  const std::vector<Case> cases = {
      {linear, 1.0f},
      {ease_in, 0.5857864f},   // 2 (1 - cos(pi/4))
      {ease_out, 1.4142135f},  // 2 sin(pi/4)
      {ease, 1.0f},
  };
  for (const Case& c : cases) {
    // The values run from 0 to 2, which doubles the eased fraction. The first point's shape
    // decides the result; the last point's plays no part inside the segment.
    const std::vector<WavePoint> points{{0.0f, 0.0f, c.shape}, {1.0f, 2.0f, linear}};
    EXPECT_NEAR(sample_envelope(points, 0.5f), c.expected, 1e-6f);
  }
}

// A fused multiply-add rounds once, a separate product and sum round twice, and the last bit can
// differ. Both samplers must give the fused result exactly, hence EXPECT_EQ without a tolerance.
TEST(EasingTest, SegmentValueIsOneFusedMultiplyAdd) {
  // Values for which the rounded product plus the start differs from the fused result.
  const float from = 0.1f;
  const float to = 1.21000004f;
  const float t = 0.3f;
  const float fused = std::fma(to - from, t, from);
  // Volatile forces the product to be stored as a rounded float; otherwise the compiler might fuse
  // this expression as well.
  volatile float product = (to - from) * t;
  const float unfused = product + from;
  // If both results were equal for these inputs, the checks below could not tell one method from
  // the other.
  ASSERT_NE(fused, unfused);
  const std::vector<WavePoint> points{{0.0f, from, linear}, {1.0f, to, linear}};
  EXPECT_EQ(sample_envelope(points, t), fused);
  EXPECT_EQ(sample_wave_at(points, t), fused);
}

// After the last point the wave heads for the first point one period later, from (0.5, 1) to (1,
// -1). Phase 0.75 is halfway there, at 0.
TEST(SampleWaveTest, WrapsFromTheLastPointToTheFirst) {
  const std::vector<WavePoint> points{{0.0f, -1.0f, linear}, {0.5f, 1.0f, linear}};
  EXPECT_FLOAT_EQ(sample_wave_at(points, 0.25f), 0.0f);
  EXPECT_FLOAT_EQ(sample_wave_at(points, 0.75f), 0.0f);
  EXPECT_FLOAT_EQ(sample_wave_at(points, 0.5f), 1.0f);
}

TEST(SampleWaveTest, PhaseBeforeTheFirstPointWrapsOnePeriodBack) {
  const std::vector<WavePoint> points{{0.25f, 1.0f, linear}, {0.75f, -1.0f, linear}};
  // From (0.75, -1) to (1.25, 1): 0.1 lies at 1.1, seven tenths of the way.
  EXPECT_NEAR(sample_wave_at(points, 0.1f), 0.4f, 1e-6f);
}

TEST(SampleWaveTest, LastPointShapeGovernsTheWrap) {
  const std::vector<WavePoint> points{{0.0f, 0.0f, linear}, {0.5f, 2.0f, ease}};
  // Halfway through the wrap an ease is also halfway.
  EXPECT_FLOAT_EQ(sample_wave_at(points, 0.75f), 1.0f);
  // Ease and linear agree at the midpoint, so only a lopsided shape proves that the last point's
  // curve is used: ease-in has covered 0.29 of the way from 2 down to 0, leaving about 1.41.
  const std::vector<WavePoint> eased_in{{0.0f, 0.0f, linear}, {0.5f, 2.0f, ease_in}};
  EXPECT_NEAR(sample_wave_at(eased_in, 0.75f), 2.0f - 0.5857864f, 1e-6f);
}

// Without points a table is empty whatever size is asked for, but a single lookup has to return a
// number and gives 0. One point makes a constant wave at each phase.
TEST(SampleWaveTest, TablesOfNoneOneAndSeveralPoints) {
  EXPECT_TRUE(sample_wave({}, 64).empty());
  const std::vector<WavePoint> single{{0.3f, 0.7f, linear}};
  EXPECT_EQ(sample_wave(single, 3), (std::vector<float>{0.7f, 0.7f, 0.7f}));
  EXPECT_EQ(sample_wave_at(single, 0.9f), 0.7f);
  const std::vector<WavePoint> ramp{{0.0f, -1.0f, linear}, {0.5f, 1.0f, linear}};
  expect_table(sample_wave(ramp, 4), {-1.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(sample_wave_at({}, 0.5f), 0.0f);
}

TEST(SampleEnvelopeTest, HeldFlatOutsideThePoints) {
  const std::vector<WavePoint> points{{0.0f, 0.0f, linear}, {1.0f, 2.0f, linear}};
  EXPECT_EQ(sample_envelope(points, -1.0f), 0.0f);
  EXPECT_EQ(sample_envelope(points, 0.5f), 1.0f);
  EXPECT_EQ(sample_envelope(points, 1.0f), 2.0f);
  EXPECT_EQ(sample_envelope(points, 5.0f), 2.0f);
  // NaN compares false with each point's position; the expected outcome is the last point's value,
  // not NaN.
  EXPECT_EQ(sample_envelope(points, std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

TEST(SampleEnvelopeTest, NoneOneAndCoincidentPoints) {
  EXPECT_EQ(sample_envelope({}, 0.5f), 0.0f);
  EXPECT_EQ(sample_envelope(std::vector<WavePoint>{{0.4f, 3.0f, linear}}, 0.0f), 3.0f);
  // A jump at x = 0.5: before it the first value, from it on the second pair.
  const std::vector<WavePoint> jump{
      {0.0f, 0.0f, linear}, {0.5f, 0.0f, linear}, {0.5f, 4.0f, linear}, {1.0f, 4.0f, linear}};
  // The two samples lie on either side of the jump, so neither falls in the zero-width stretch
  // between the coincident points, where a fraction would divide by zero.
  EXPECT_EQ(sample_envelope(jump, 0.25f), 0.0f);
  EXPECT_EQ(sample_envelope(jump, 0.75f), 4.0f);
}

// A ramp that goes nowhere is empty: a glide starts at 0 and a volume ramp at 1, so those targets
// need no points. The two flags choose the first point's shape: both set give ease, only the
// second gives ease-out, which slows towards the end.
TEST(RampTest, GlidesAndVolumeRamps) {
  EXPECT_TRUE(ramp_curve(0.0f, true, true).empty());
  EXPECT_TRUE(volume_ramp(1.0f, false, false).empty());
  const auto glide = ramp_curve(-3.0f, true, true);
  ASSERT_EQ(glide.size(), 2u);
  EXPECT_EQ(glide[0], (WavePoint{0.0f, 0.0f, ease}));
  EXPECT_EQ(glide[1], (WavePoint{1.0f, -3.0f, linear}));
  const auto fade = volume_ramp(0.25f, false, true);
  ASSERT_EQ(fade.size(), 2u);
  EXPECT_EQ(fade[0], (WavePoint{0.0f, 1.0f, ease_out}));
  EXPECT_EQ(fade[1], (WavePoint{1.0f, 0.25f, linear}));
  // NaN is not equal to the starting value, so it still yields a two-point ramp.
  EXPECT_EQ(ramp_curve(std::numeric_limits<float>::quiet_NaN(), false, false).size(), 2u);
}

// A standard waveform's name doubles as an instrument: a single harmonic using that waveform, with
// a short attack and decay and full sustain. Other names, including different capitalisation, give
// none.
TEST(DefaultInstrumentTest, StandardNamesOnly) {
  const auto hill = default_instrument("hill");
  ASSERT_TRUE(hill.has_value());
  ASSERT_EQ(hill->harmonics.size(), 1u);
  EXPECT_EQ(hill->harmonics[0], (song::Harmonic{"hill", 1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(hill->volume, 0.4f);
  EXPECT_EQ(hill->attack, (song::EnvelopeStage{0.004f, linear}));
  EXPECT_EQ(hill->decay, (song::EnvelopeStage{0.04f, ease}));
  EXPECT_EQ(hill->release, song::EnvelopeStage{});
  EXPECT_EQ(hill->sustain, 1.0f);
  EXPECT_FALSE(default_instrument("pad").has_value());
  EXPECT_FALSE(default_instrument("Hill").has_value());
}

// The text after the last dot is compared without regard to case. A name that is nothing but an
// extension counts, as ".WAV" does, while "mp3" has no dot and "wav." has nothing after it.
TEST(AudioFilenameTest, OnlyTheLastExtensionCounts) {
  struct Case {
    std::string name;
    bool audio;
  };
  const std::vector<Case> cases = {
      {"take.Flac", true}, {"a.b.mp3", true},   {".WAV", true},      {"x.ogg", true},
      {"mp3", false},      {"song.track", false}, {"a.mp3.txt", false}, {"wav.", false},
      {"", false},         {"a.wave", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_audio_filename(c.name), c.audio) << c.name;
  }
}

}  // namespace
}  // namespace ostrel::waveform
