/*
 * Checks three effects that reshape the level of a signal, tremolo, bitcrusher and compressor,
 * against values worked out by hand. Some tests send an interleaved stereo buffer through
 * `processed` with a list of one effect and look at the samples that come back. Others build the
 * stage itself from its settings and `test_rate` and step it frame by frame, which lets them read
 * the phase or gain it carries from one frame to the next. No stage is shared between tests, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "ostrel/track/player/effects.hpp"
#include "effect_run.hpp"

namespace ostrel::track::player::effects {
namespace {

using song::Effect;
using testing::infinity;
using testing::nan;
using testing::processed;
using testing::sample_at;
using testing::stereo_constant;
using testing::test_rate;

// The comparison is exact: at depth 0 the gain has to be 1 to the bit, not merely close to it.
TEST(LayerTremolo, ADepthOfZeroLeavesTheSignalAsItIs) {
  const std::vector<float> input = testing::stereo_sine(330.0, 2000);
  EXPECT_EQ(processed(input, {{Effect::Tremolo{6.0f, 0.0f}}}), input);
}

TEST(LayerTremolo, ADepthOfOneSwingsTheGainBetweenZeroAndOne) {
  // One cycle a second: the gain starts half way, peaks after a quarter second.
  const std::vector<float> output = processed(stereo_constant(44100, 1.0f), {{Effect::Tremolo{1.0f, 1.0f}}});
  EXPECT_FLOAT_EQ(sample_at(output, 0), 0.5f);
  // Frame 11025 is a quarter of the 44100-frame cycle, where the sine is 1, and frame 33075 is
  // three quarters, where it is -1 and the gain 0.5 - 0.5 = 0.
  EXPECT_NEAR(sample_at(output, 11025), 1.0f, 1e-6);
  EXPECT_NEAR(sample_at(output, 33075, 1), 0.0f, 1e-6);
  const auto [low, high] = std::minmax_element(output.begin(), output.end());
  EXPECT_NEAR(*low, 0.0f, 1e-6);
  EXPECT_NEAR(*high, 1.0f, 1e-6);
}

// The gain swings between 1 - depth and 1, so depth 0.25 on a level of 0.8 gives 0.6 at the lowest
// and 0.8 at the highest.
TEST(LayerTremolo, APartialDepthKeepsTheRestOfTheLevel) {
  const std::vector<float> output = processed(stereo_constant(44100, 0.8f), {{Effect::Tremolo{2.0f, 0.25f}}});
  const auto [low, high] = std::minmax_element(output.begin(), output.end());
  EXPECT_NEAR(*low, 0.8f * 0.75f, 1e-5);
  EXPECT_NEAR(*high, 0.8f, 1e-5);
}

TEST(LayerTremolo, KeepsItsRateOverMillionsOfFrames) {
  // A fast rate makes the phase large soon; the swing must stay on time.
  Tremolo tremolo(Effect::Tremolo{20000.0f, 1.0f}, test_rate);
  // The expected phase is built from the stage's own float step, so the rounding of the step
  // itself cancels out and only the drift of the running sum is measured.
  const double step = static_cast<double>(tremolo.phase_step);
  double worst = 0.0;
  for (std::size_t n = 0; n < 3'000'000; ++n) {
    const float gain = tremolo.process({1.0f, 1.0f}).left;
    // Only the last 1000 frames are compared. By then an unwrapped phase would be near 8.5 million
    // radians, where neighbouring floats lie a whole radian apart.
    if (n >= 2'999'000) {
      const double expected = 0.5 + 0.5 * std::sin(std::fmod(step * static_cast<double>(n), 2.0 * std::numbers::pi));
      worst = std::max(worst, std::fabs(gain - expected));
    }
  }
  EXPECT_LT(worst, 0.02);
}

TEST(LayerTremolo, ABlockSumsItsPhaseToTheBitAsFrameByFrame) {
  // Slow, fast, backwards and absurd rates, and a block length that is not a
  // multiple of anything: the phase after each block must be the one frame by
  // frame, and so must every gain within float rounding.
  for (const float rate : {0.37f, 5.5f, 440.0f, -7.25f, 20000.0f, 123456.0f}) {
    Tremolo by_frame(Effect::Tremolo{rate, 1.0f}, test_rate);
    // Copied before either has run, so both start from the same phase and step.
    Tremolo by_block = by_frame;
    std::vector<StereoFrame> block(1237, StereoFrame{1.0f, -1.0f});
    float worst = 0.0f;
    for (int round = 0; round < 40; ++round) {
      // `process_block` works in place, so the input has to be restored before each round.
      std::ranges::fill(block, StereoFrame{1.0f, -1.0f});
      by_block.process_block(block);
      for (const StereoFrame frame : block) {
        const StereoFrame expected = by_frame.process({1.0f, -1.0f});
        worst = std::max({worst, std::fabs(frame.left - expected.left), std::fabs(frame.right - expected.right)});
      }
      // Exact equality matters here because the phase carries over: a difference of one bit would
      // be taken into each later block.
      ASSERT_EQ(by_block.phase, by_frame.phase) << rate << " after block " << round;
    }
    EXPECT_LE(worst, 1e-6f) << rate;
  }
}

// The gain stays at 0.5, its value at phase zero for depth 1, instead of turning into NaN.
TEST(LayerTremolo, RatesThatAreNotNumbersHoldTheGain) {
  for (const float rate : {nan, infinity}) {
    const std::vector<float> output = processed(stereo_constant(100, 1.0f), {{Effect::Tremolo{rate, 1.0f}}});
    for (const float sample : output) ASSERT_FLOAT_EQ(sample, 0.5f) << rate;
  }
}

// The grid step is 1 / 2^bits and halves round away from zero: with 1 bit, 0.25 * 2 = 0.5 becomes
// 1 and gives 0.5. With 3 bits, 0.33 * 8 = 2.64 becomes 3 and gives 0.375. Zero bits act as 1 and
// 200 as 16, while an input of 3.0 passes through because the level is not limited to 1.
TEST(LayerBitcrusher, RoundsToTheGridOfItsBits) {
  const struct {
    std::uint8_t bits;
    float input;
    float expected;
  } cases[] = {
      {1, 0.3f, 0.5f},    {1, 0.2f, 0.0f},   {1, 0.25f, 0.5f},  {1, -0.25f, -0.5f},
      {1, -0.8f, -1.0f},  {0, 0.3f, 0.5f},   {0, 0.2f, 0.0f},   {2, 0.3f, 0.25f},
      {3, 0.3f, 0.25f},   {3, 0.33f, 0.375f}, {16, 0.1f, 6554.0f / 65536.0f},
      {200, 0.1f, 6554.0f / 65536.0f},       {4, 3.0f, 3.0f},
  };
  for (const auto& test : cases) {
    const std::vector<float> output =
        processed(std::vector<float>{test.input, -test.input}, {{Effect::Bitcrusher{test.bits}}});
    EXPECT_EQ(output[0], test.expected) << int(test.bits) << " " << test.input;
    EXPECT_EQ(output[1], -test.expected) << int(test.bits) << " " << test.input;
  }
}

// Scaling the largest float by 2^16 overflows to infinity, so a sample this large has to come back
// unchanged rather than as infinity or NaN.
TEST(LayerBitcrusher, TheLargestSamplesStayFinite) {
  const float largest = std::numeric_limits<float>::max();
  const std::vector<float> output = processed({largest, -largest}, {{Effect::Bitcrusher{16}}});
  EXPECT_EQ(output, (std::vector<float>{largest, -largest}));
}

// The gain a compressor has reached on a steady level after `frames` frames.
float gain_after(const Effect::Compressor& settings, float level, std::size_t frames) {
  Compressor compressor(settings, test_rate);
  // The channels have opposite signs, so a detector that averaged them would see silence and leave
  // the gain at 1.
  for (std::size_t i = 0; i < frames; ++i) compressor.process({level, -level});
  return compressor.gain;
}

TEST(LayerCompressor, DrivesTheGainTowardTheRatioAboveTheThreshold) {
  // Above the threshold the excess is divided by the ratio: 0.5 + 0.5 / 4 = 0.625 for a level of
  // 1. The 4410 frames are 100 attack times of 1 ms, enough to settle.
  EXPECT_NEAR(gain_after({0.5f, 4.0f, 0.001f, 0.1f}, 1.0f, 4410), 0.625f, 1e-4);
  EXPECT_NEAR(gain_after({0.2f, 2.0f, 0.001f, 0.1f}, 0.6f, 4410), (0.4f / 2.0f + 0.2f) / 0.6f, 1e-4);
  const std::vector<float> output = processed(stereo_constant(4410, 1.0f), {{Effect::Compressor{0.5f, 4.0f, 0.001f, 0.1f}}});
  EXPECT_NEAR(output.back(), 0.625f, 1e-4);
}

// The peaks of 0.4 stay under the threshold of 0.5, so the gain must never leave exactly 1.
TEST(LayerCompressor, LeavesQuietSignalsAlone) {
  const std::vector<float> input = testing::stereo_sine(200.0, 4000, 0.4);
  EXPECT_EQ(processed(input, {{Effect::Compressor{0.5f, 8.0f, 0.001f, 0.1f}}}), input);
}

TEST(LayerCompressor, TheAttackAndReleaseAreTimeConstants) {
  // After one time constant the gain has covered 1 - 1/e of its way.
  const Effect::Compressor settings{0.5f, 4.0f, 0.01f, 0.05f};
  const float attacked = gain_after(settings, 1.0f, 441);
  // An attack of 0.01 s is 441 frames, and the gain is on its way from 1 to 0.625. Dividing by
  // that distance gives the share covered, about 0.632.
  EXPECT_NEAR((1.0f - attacked) / (1.0f - 0.625f), 1.0 - std::exp(-1.0), 1e-3);

  Compressor compressor(settings, test_rate);
  for (int i = 0; i < 44100; ++i) compressor.process({1.0f, 1.0f});
  const float low = compressor.gain;
  // The level falls below the threshold, so the target is 1 again, and 2205 frames are one release
  // time of 0.05 s.
  for (int i = 0; i < 2205; ++i) compressor.process({0.1f, 0.1f});
  EXPECT_NEAR((compressor.gain - low) / (1.0f - low), 1.0 - std::exp(-1.0), 1e-3);
}

TEST(LayerCompressor, FollowsTheLouderChannelAndIgnoresOneThatIsNotANumber) {
  const Effect::Compressor settings{0.5f, 4.0f, 0.0001f, 0.1f};
  Compressor compressor(settings, test_rate);
  for (int i = 0; i < 4410; ++i) compressor.process({nan, 1.0f});
  EXPECT_NEAR(compressor.gain, 0.625f, 1e-4);
  Compressor louder_left(settings, test_rate);
  // Loudness is judged by magnitude: -1.0 on the left must win over 0.1 on the right.
  for (int i = 0; i < 4410; ++i) louder_left.process({-1.0f, 0.1f});
  EXPECT_NEAR(louder_left.gain, 0.625f, 1e-4);
}

// Ratios below 1 count as 1, which leaves the gain at 1, and a threshold that is negative or NaN
// counts as 0. Unclamped, a threshold of -1 with ratio 4 would give -1 + 2 / 4 = -0.5, a flipped
// signal. An infinite ratio is a limiter that holds the level at the threshold.
TEST(LayerCompressor, ARatioBelowOneOrAThresholdBelowZeroNeverFlipsTheSignal) {
  const struct {
    Effect::Compressor settings;
    float gain;
  } cases[] = {
      {{0.5f, 0.0f, 0.001f, 0.1f}, 1.0f},
      {{0.5f, -2.0f, 0.001f, 0.1f}, 1.0f},
      {{-1.0f, 4.0f, 0.001f, 0.1f}, 0.25f},
      {{nan, 2.0f, 0.001f, 0.1f}, 0.5f},
      {{0.5f, infinity, 0.001f, 0.1f}, 0.5f},
  };
  for (const auto& test : cases) {
    EXPECT_NEAR(gain_after(test.settings, 1.0f, 4410), test.gain, 1e-4)
        << test.settings.threshold << " " << test.settings.ratio;
  }
}

// Reaching 0.625 within 1e-4 in 50 frames takes a time constant of about 6 frames or less; an
// attack of 1 ms would still be near 0.75.
TEST(LayerCompressor, TimesThatAreNotNumbersUseTheShortestTime) {
  EXPECT_NEAR(gain_after({0.5f, 4.0f, nan, nan}, 1.0f, 50), 0.625f, 1e-4);
}

}  // namespace
}  // namespace ostrel::track::player::effects
