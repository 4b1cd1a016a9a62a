/*
 * Checks a voice source at two levels: the shape of a single pulse over its phase, and the
 * generator that steps through that phase at a given frequency, adding breath and vibrato. The
 * generator is driven sample by sample and judged from outside, by pitch, level, autocorrelation
 * and the change of its phase between calls. Several tests use 441 Hz, where a period is exactly
 * 100 samples and the phase can be counted from the sample index.
 */
#include "orvox/source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "measure.hpp"

namespace orvox::source {
namespace {

using testing::rate;

voice::Voice plain(float tilt, float breathiness, float vibrato) { return {1.0f, tilt, breathiness, vibrato}; }

std::vector<float> run(Glottis& glottis, float frequency, float vibrato_scale, std::size_t count) {
  std::vector<float> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(glottis.next(frequency, vibrato_scale));
  return out;
}

// Tilt is held within 0 to 1, so 7 gives the same closure as 1 and -3 the same return time as 0.
// The expected closures fit the open phase's end plus four return times, capped at the period's
// end: 0.6 + 4 * 0.006 = 0.624, while 0.6 + 4 * 0.166 = 1.264 becomes 1.
TEST(PulseModelTest, TiltSetsTheReturnPhase) {
  const PulseModel abrupt = PulseModel::solve(0.0f);
  EXPECT_NEAR(abrupt.return_time, 0.006, 1e-12);
  EXPECT_NEAR(abrupt.closure, 0.624, 1e-12);
  const PulseModel soft = PulseModel::solve(1.0f);
  EXPECT_NEAR(soft.return_time, 0.166, 1e-12);
  EXPECT_EQ(soft.closure, 1.0);
  EXPECT_EQ(PulseModel::solve(7.0f).closure, 1.0);
  EXPECT_NEAR(PulseModel::solve(-3.0f).return_time, 0.006, 1e-12);
}

TEST(PulseModelTest, PulseEndsTheOpenPhaseAtMinusOneAndReturnsToZero) {
  for (const float tilt : {0.0f, 0.32f, 1.0f}) {
    const PulseModel model = PulseModel::solve(tilt);
    // Both sides of 0.6 are sampled because the open phase and the return must meet at -1 without
    // a step.
    EXPECT_NEAR(model.flow_derivative(0.6 - 1e-9), -1.0, 1e-6) << tilt;
    EXPECT_NEAR(model.flow_derivative(0.6), -1.0, 1e-9) << tilt;
    EXPECT_NEAR(model.flow_derivative(model.closure - 1e-9), 0.0, 1e-6) << tilt;
    EXPECT_EQ(model.flow_derivative(std::min(model.closure, 0.999999)) <= 0.0, true);
    // The open phase rises before it falls.
    EXPECT_GT(model.flow_derivative(0.2), 0.0) << tilt;
  }
}

TEST(PulseModelTest, NetFlowOverOnePeriodIsZero) {
  for (const float tilt : {0.0f, 0.05f, 0.44f, 1.0f}) {
    const PulseModel model = PulseModel::solve(tilt);
    double sum = 0.0;
    double largest = 0.0;
    for (int i = 0; i < 2048; ++i) {
      const double e = model.flow_derivative(i / 2048.0);
      sum += e;
      largest = std::max(largest, std::fabs(e));
    }
    // The limit is relative to the largest value, so one tolerance serves sharp and soft pulses
    // alike.
    EXPECT_LT(std::fabs(sum / 2048.0), 1e-6 * largest) << tilt;
    EXPECT_GT(model.growth, -100.0);
    EXPECT_LT(model.growth, 200.0);
  }
}

TEST(GlottisTest, PulseHasThePitchAskedFor) {
  for (const float frequency : {110.0f, 220.0f, 441.0f}) {
    Glottis glottis(plain(0.3f, 0.0f, 0.0f), rate);
    const auto out = run(glottis, frequency, 1.0f, 8820);
    EXPECT_NEAR(testing::pitch(out, 80.0, 600.0), frequency, frequency * 0.005);
  }
}

TEST(GlottisTest, PureNormalisedPulseWithoutBreath) {
  Glottis glottis(plain(0.32f, 0.0f, 0.0f), rate);
  const auto out = run(glottis, 441.0f, 0.0f, 44100);  // exactly 100 samples a period
  double mean = 0.0;
  for (float s : out) mean += s;
  mean /= static_cast<double>(out.size());
  EXPECT_NEAR(mean, 0.0, 0.02);
  EXPECT_NEAR(testing::rms(out), 1.0 / std::sqrt(3.0), 0.03);
  EXPECT_GT(testing::autocorrelation(out, 100), 0.999);
}

TEST(GlottisTest, FullBreathIsShapedNoiseWithoutThePulse) {
  Glottis breathy(plain(0.32f, 1.0f, 0.0f), rate);
  const auto out = run(breathy, 441.0f, 0.0f, 44100);
  // With the pulse gone, the signal should hardly correlate with itself one period later.
  EXPECT_LT(std::fabs(testing::autocorrelation(out, 100)), 0.1);
  EXPECT_GT(testing::rms(out), 0.3);
  // The breath swells with the open phase of each period (exactly 100 samples long).
  double open = 0.0;
  double closed = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t hundredths = (i + 1) % 100;  // the pulse phase after the sample
    // Both windows span 30 of the 100 samples, one inside the open phase and one after its end at
    // 0.6, so their energies compare directly.
    if (hundredths >= 15 && hundredths < 45) open += out[i] * out[i];
    if (hundredths >= 65 && hundredths < 95) closed += out[i] * out[i];
  }
  EXPECT_GT(open, 6.0 * closed);
}

TEST(GlottisTest, VibratoSwingsTwoPercentFiveTimesASecond) {
  Glottis glottis(plain(0.3f, 0.0f, 1.0f), rate);
  std::vector<double> frequencies;
  double last = glottis.phase();
  for (int i = 0; i < 44100; ++i) {
    glottis.next(441.0f, 1.0f);
    double step = glottis.phase() - last;
    // The phase wraps at 1: going from 0.995 to 0.005 gives -0.99, and adding 1 restores the step
    // of 0.01, which is 441 Hz.
    if (step < 0.0) step += 1.0;
    frequencies.push_back(step * rate);
    last = glottis.phase();
  }
  const auto [low, high] = std::ranges::minmax(frequencies);
  EXPECT_NEAR(high, 441.0 * 1.02, 0.05);
  EXPECT_NEAR(low, 441.0 * 0.98, 0.05);
  // Five peaks in one second.
  int peaks = 0;
  for (std::size_t i = 1; i + 1 < frequencies.size(); ++i) {
    // The uneven comparisons count a flat top of equal values once, at its last sample.
    if (frequencies[i] > 441.0 * 1.0199 && frequencies[i] >= frequencies[i - 1] && frequencies[i] > frequencies[i + 1]) {
      ++peaks;
    }
  }
  EXPECT_EQ(peaks, 5);
}

TEST(GlottisTest, NoVibratoKeepsASteadyPitch) {
  // Either factor at zero is enough to still the vibrato.
  for (const auto& [voice_vibrato, scale] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
    Glottis glottis(plain(0.3f, 0.0f, voice_vibrato), rate);
    double last = glottis.phase();
    for (int i = 0; i < 20000; ++i) {
      glottis.next(300.0f, scale);
      double step = glottis.phase() - last;
      if (step < 0.0) step += 1.0;
      ASSERT_NEAR(step * rate, 300.0, 1e-6);
      last = glottis.phase();
    }
  }
}

TEST(GlottisTest, OddFrequenciesStayFinite) {
  // One glottis runs through all the frequencies, so a phase spoiled by NaN or infinity would also
  // show in later rounds.
  Glottis glottis(plain(0.3f, 0.2f, 0.5f), rate);
  for (const float frequency : {-200.0f, std::nanf(""), 1e30f, INFINITY, 0.0f}) {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(std::isfinite(glottis.next(frequency, 1.0f)));
    EXPECT_GE(glottis.phase(), 0.0);
    EXPECT_LT(glottis.phase(), 1.0);
  }
}

}  // namespace
}  // namespace orvox::source
