#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ostrel/track/player/effects.hpp"
#include "effect_run.hpp"

namespace ostrel::track::player::effects {
namespace {

using song::Effect;
using testing::processed;
using testing::channel_rms;
using testing::one_pole_coefficient;
using testing::one_pole_lowpass_gain;
using testing::sample_at;
using testing::stereo_impulse;
using testing::stereo_sine;
using testing::test_rate;

constexpr std::size_t second = 44100;
constexpr double nan_cutoff = std::numeric_limits<double>::quiet_NaN();

// Output RMS over input RMS of a sine, measured after the filter has settled.
double measured_gain(const std::vector<Effect>& effects, double hz) {
  const std::vector<float> input = stereo_sine(hz, second / 2);
  const std::vector<float> output = processed(input, effects);
  const std::size_t settled = second / 4;
  return channel_rms(output, settled) / channel_rms(input, settled);
}

TEST(LayerLowpass, AnImpulseDecaysByOneMinusTheCoefficientPerFrame) {
  const double c = one_pole_coefficient(1000.0);
  const std::vector<float> output = processed(stereo_impulse(8), {{Effect::Lowpass{1000.0f}}});
  for (std::size_t n = 0; n < 8; ++n) {
    const double expected = c * std::pow(1.0 - c, static_cast<double>(n));
    EXPECT_NEAR(sample_at(output, n, 0), expected, 1e-6) << n;
    EXPECT_NEAR(sample_at(output, n, 1), expected, 1e-6) << n;
  }
}

TEST(LayerLowpass, AttenuatesAsAOnePoleFilter) {
  for (const double hz : {100.0, 1000.0, 5000.0, 15000.0}) {
    const double expected = one_pole_lowpass_gain(one_pole_coefficient(1000.0), hz);
    EXPECT_NEAR(measured_gain({{Effect::Lowpass{1000.0f}}}, hz), expected, 0.01 * expected) << hz;
  }
  EXPECT_GT(measured_gain({{Effect::Lowpass{1000.0f}}}, 100.0), 0.95);
  EXPECT_LT(measured_gain({{Effect::Lowpass{1000.0f}}}, 15000.0), 0.15);
}

TEST(LayerLowpass, ACutoffBelowZeroOrNotANumberSilences) {
  for (const double cutoff : {0.0, -300.0, nan_cutoff}) {
    const Lowpass filter(cutoff, test_rate);
    EXPECT_EQ(filter.coefficient, 0.0f) << cutoff;
  }
  const std::vector<float> output = processed(stereo_sine(440.0, 1000), {{Effect::Lowpass{-5.0f}}});
  EXPECT_EQ(channel_rms(output, 0), 0.0);
}

TEST(LayerLowpass, AnInfiniteCutoffPassesEverything) {
  const std::vector<float> input = stereo_sine(15000.0, 500);
  const std::vector<float> output = processed(input, {{Effect::Lowpass{std::numeric_limits<float>::infinity()}}});
  for (std::size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(output[i], input[i], 1e-6) << i;
}

TEST(LayerLowpass, ApplyLowpassRunsTheSameFilterFromRest) {
  std::vector<float> alone = stereo_sine(3000.0, 2000);
  apply_lowpass(alone, 700.0f, test_rate);
  EXPECT_EQ(alone, processed(stereo_sine(3000.0, 2000), {{Effect::Lowpass{700.0f}}}));
  std::vector<float> impulse = stereo_impulse(4, 1.0f, -0.5f);
  apply_lowpass(impulse, 700.0f, test_rate);
  EXPECT_NEAR(sample_at(impulse, 0, 0), one_pole_coefficient(700.0), 1e-6);
  EXPECT_NEAR(sample_at(impulse, 0, 1), -0.5 * one_pole_coefficient(700.0), 1e-6);
}

TEST(LayerHighpass, BlocksLowAndPassesHighFrequencies) {
  const std::vector<Effect> highpass = {{Effect::Highpass{2000.0f}}};
  for (const double hz : {50.0, 500.0, 2000.0, 15000.0}) {
    const double expected = testing::one_pole_highpass_gain(one_pole_coefficient(2000.0), hz);
    EXPECT_NEAR(measured_gain(highpass, hz), expected, 0.01 * expected) << hz;
  }
  EXPECT_LT(measured_gain(highpass, 50.0), 0.05);
  EXPECT_GT(measured_gain(highpass, 15000.0), 0.8);
}

TEST(LayerHighpass, AConstantInputDecaysToSilence) {
  const std::vector<float> output = processed(testing::stereo_constant(second / 10, 0.8f), {{Effect::Highpass{500.0f}}});
  EXPECT_NEAR(sample_at(output, 0), 0.8 * (1.0 - one_pole_coefficient(500.0)), 1e-6);
  EXPECT_LT(std::fabs(sample_at(output, second / 10 - 1)), 1e-6);
}

TEST(LayerHighpass, ACutoffOfZeroPassesTheSignal) {
  const std::vector<float> input = stereo_sine(60.0, 800);
  const std::vector<float> output = processed(input, {{Effect::Highpass{0.0f}}});
  for (std::size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(output[i], input[i], 1e-5) << i;
}

TEST(LayerParamFilters, TheCutoffMovesFromItsValueAtZeroToItsValueAtOne) {
  const struct {
    const char* name;
    Params params;
    double cutoff;
  } cases[] = {
      {"missing param", {}, 400.0},
      {"value 0", {{"cut", 0.0f}}, 400.0},
      {"value 0.5", {{"cut", 0.5f}}, 2200.0},
      {"value 1", {{"cut", 1.0f}}, 4000.0},
      {"value 2, not clamped", {{"cut", 2.0f}}, 7600.0},
      {"below the range", {{"cut", -1.0f}}, 0.0},
  };
  for (const auto& test : cases) {
    const std::vector<float> output =
        processed(stereo_impulse(2), {{Effect::LowpassParam{"cut", 400.0f, 4000.0f}}}, test.params);
    EXPECT_NEAR(sample_at(output, 0), one_pole_coefficient(test.cutoff), 1e-6) << test.name;
  }
}

TEST(LayerParamFilters, AHighpassParamReadsItsParamOnce) {
  const Params params = {{"air", 1.0f}};
  std::vector<float> output = stereo_impulse(2);
  EffectChain chain(std::vector<Effect>{{Effect::HighpassParam{"air", 100.0f, 3000.0f}}}, test_rate, params);
  chain.run(output);
  EXPECT_NEAR(sample_at(output, 0), 1.0 - one_pole_coefficient(3000.0), 1e-6);
}

TEST(LayerEq, ZeroDecibelsOnBothBandsLeavesTheBufferAsItIs) {
  const std::vector<Effect> flat = {{Effect::Eq{0.0f, 0.0f, 300.0f, 3000.0f}}};
  EXPECT_TRUE(EffectChain(flat, test_rate, {}).processors().empty());
  const std::vector<float> input = stereo_sine(440.0, 300);
  EXPECT_EQ(processed(input, flat), input);
  EXPECT_FALSE(EffectChain(std::vector<Effect>{{Effect::Eq{0.001f, 0.0f, 300.0f, 3000.0f}}}, test_rate, {})
                   .processors()
                   .empty());
}

TEST(LayerEq, EachBandGetsItsOwnGain) {
  // +6.02 dB doubles the band, -6.02 dB halves it.
  const std::vector<Effect> eq = {{Effect::Eq{6.0206f, -6.0206f, 100.0f, 300.0f}}};
  EXPECT_NEAR(measured_gain(eq, 10.0), 2.0, 0.02);
  EXPECT_NEAR(measured_gain(eq, 18000.0), 0.5, 0.03);
}

TEST(LayerEq, TheBandsMeetHalfWayBetweenTheTwoFrequencies) {
  // With the high band muted the eq is a low-pass at the crossover.
  const std::vector<Effect> eq = {{Effect::Eq{0.0f, -240.0f, 200.0f, 1800.0f}}};
  const double c = one_pole_coefficient(1000.0);
  for (const double hz : {300.0, 1000.0, 4000.0}) {
    const double expected = one_pole_lowpass_gain(c, hz);
    EXPECT_NEAR(measured_gain(eq, hz), expected, 0.01 * expected) << hz;
  }
}

TEST(LayerEq, GainsThatAreNotNumbersCountAsZeroDecibels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> input = stereo_sine(440.0, 400);
  EXPECT_EQ(processed(input, {{Effect::Eq{nan, nan, 300.0f, 3000.0f}}}), input);
}

TEST(LayerEq, InfiniteGainsAndFrequenciesGiveFiniteSamples) {
  const float infinity = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Effect::Eq cases[] = {
      {infinity, -infinity, 300.0f, 3000.0f},
      {1000.0f, -1000.0f, nan, 3000.0f},
      {6.0f, 0.0f, -infinity, 300.0f},
      {3.0f, -3.0f, infinity, infinity},
  };
  const std::vector<float> input = stereo_sine(440.0, 400);
  for (const Effect::Eq& eq : cases) {
    const std::vector<float> output = processed(input, {{eq}});
    for (const float sample : output) ASSERT_TRUE(std::isfinite(sample)) << eq.low_db << " " << eq.low_freq;
  }
}

TEST(LayerEq, AnInfiniteCutMutesItsBand) {
  EXPECT_LT(measured_gain({{Effect::Eq{0.0f, -std::numeric_limits<float>::infinity(), 100.0f, 300.0f}}}, 18000.0),
            0.02);
}

}  // namespace
}  // namespace ostrel::track::player::effects
