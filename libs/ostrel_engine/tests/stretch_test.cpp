/*
 * Runs the stretch on generated sines and constant signals and checks what must survive it: the
 * output length, the pitch, the level and smooth joins between blocks. A call takes interleaved
 * samples, a channel count, a factor, a block length in frames and a search tolerance. Pitch is
 * measured over the steady middle that inner() cuts out, since the ends of the output are not
 * joined on both sides. The remaining tests pin the edges: factors and inputs that come back
 * unchanged, windows longer than the input, and the cap on the output's length.
 */
#include "ostrel/stretch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "signal_measure.hpp"
#include "wav_writer.hpp"

namespace {

using ostrel::stretch::stretch;
using ostrel::testing::largest_kink;
using ostrel::testing::mean_period;
using ostrel::testing::rms;
using ostrel::testing::sine;

constexpr std::size_t window = 1322;
constexpr std::size_t tolerance = 661;

// The output with its first and last blocks cut off, where the stretch is steady.
std::span<const float> inner(const std::vector<float>& signal) {
  // The signal must hold at least 2 * window = 2644 samples, or the unsigned subtraction wraps.
  // The shortest output used here has 10000, which leaves 7356.
  return std::span<const float>(signal).subspan(window, signal.size() - 2 * window);
}

struct LengthCase {
  std::size_t frames;
  float factor;
  std::size_t expected;
};

class StretchLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(StretchLength, IsTheNearestFrameCountToTheFactorTimesTheInput) {
  const auto [frames, factor, expected] = GetParam();
  EXPECT_EQ(stretch(sine(frames, 100.0), 1, factor, window, tolerance).size(), expected);
}

// Halves round up: 10001 * 1.5 = 15001.5 gives 15002, and 3 * 2.5 = 7.5 gives 8. The last three
// inputs are also shorter than a window or end between blocks.
INSTANTIATE_TEST_SUITE_P(Factors, StretchLength,
                         ::testing::Values(LengthCase{10000, 2.0f, 20000}, LengthCase{10000, 0.5f, 5000},
                                           LengthCase{10001, 1.5f, 15002}, LengthCase{3, 2.5f, 8},
                                           LengthCase{100, 3.0f, 300}));

class StretchPitch : public ::testing::TestWithParam<float> {};

TEST_P(StretchPitch, KeepsThePeriodTheLevelAndASmoothWave) {
  const std::vector<float> input = sine(20000, 100.0);
  const std::vector<float> output = stretch(input, 1, GetParam(), window, tolerance);
  const auto steady = inner(output);
  EXPECT_NEAR(mean_period(steady), 100.0, 0.5);
  // A sine of amplitude 1 has an RMS of sqrt(0.5), about 0.707. Joins that cancel part of the wave
  // would pull it down.
  EXPECT_NEAR(rms(steady), std::sqrt(0.5), 0.02);
  EXPECT_LT(largest_kink(steady), 0.008f);
  EXPECT_GT(ostrel::testing::smallest_local_peak(steady, 100), 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Factors, StretchPitch, ::testing::Values(2.0f, 0.5f, 1.37f, 0.73f));

TEST(Stretch, WithoutTheSimilaritySearchBlocksJoinOutOfPhase) {
  const std::vector<float> input = sine(20000, 100.0);
  const auto searched = stretch(input, 1, 1.37f, window, tolerance);
  const auto nominal = stretch(input, 1, 1.37f, window, 0);
  EXPECT_GT(ostrel::testing::smallest_local_peak(inner(searched), 100), 0.95f);
  EXPECT_LT(ostrel::testing::smallest_local_peak(inner(nominal), 100), 0.9f);
}

class StretchCopy : public ::testing::TestWithParam<float> {};

TEST_P(StretchCopy, ReturnsTheInputForFactorsThatDoNotStretch) {
  const std::vector<float> input = sine(5000, 37.0);
  // Equality is exact: these factors must hand the samples back, not rebuild them from overlapping
  // blocks.
  EXPECT_EQ(stretch(input, 1, GetParam(), window, tolerance), input);
}

INSTANTIATE_TEST_SUITE_P(Factors, StretchCopy,
                         ::testing::Values(1.0f, 0.0f, -2.0f, std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::quiet_NaN()));

TEST(Stretch, ReturnsInputsOfFewerThanTwoFramesUnchanged) {
  EXPECT_EQ(stretch(std::vector<float>{0.5f}, 1, 2.0f, window, tolerance), std::vector<float>{0.5f});
  // Three samples in two channels make one whole frame and a loose sample. That counts as fewer
  // than two frames, and the loose sample is kept.
  EXPECT_EQ(stretch(std::vector<float>{0.1f, 0.2f, 0.3f}, 2, 2.0f, window, tolerance),
            (std::vector<float>{0.1f, 0.2f, 0.3f}));
  EXPECT_TRUE(stretch(std::vector<float>{}, 1, 2.0f, window, tolerance).empty());
}

TEST(Stretch, KeepsTheLevelOfSteadyMaterialEverywhere) {
  // On a constant input the output shows the sum of the overlapping block weights, so a gap or
  // bump in them appears directly, at the ends too. 3000 * 1.7 gives the 5100 frames.
  const std::vector<float> input(3000, 0.25f);
  const std::vector<float> output = stretch(input, 1, 1.7f, 64, 16);
  ASSERT_EQ(output.size(), 5100u);
  for (std::size_t i = 0; i < output.size(); ++i) ASSERT_NEAR(output[i], 0.25f, 1e-6f) << "frame " << i;
}

TEST(Stretch, StretchesEachChannelOfInterleavedFramesAlike) {
  const std::vector<float> left = sine(8000, 80.0);
  std::vector<float> input;
  for (const float x : left) input.insert(input.end(), {x, 0.0f});
  const std::vector<float> output = stretch(input, 2, 2.0f, window, tolerance);
  // 8000 frames * 2 channels * factor 2. The right channel is silent, so a block placed at an odd
  // sample offset would leak the left one into it.
  ASSERT_EQ(output.size(), 32000u);
  std::vector<float> out_left;
  for (std::size_t i = 0; i < output.size(); i += 2) {
    out_left.push_back(output[i]);
    ASSERT_EQ(output[i + 1], 0.0f);
  }
  EXPECT_NEAR(mean_period(inner(out_left)), 80.0, 0.5);
}

TEST(Stretch, TreatsAChannelCountOfZeroAsOne) {
  const std::vector<float> input = sine(4000, 50.0);
  EXPECT_EQ(stretch(input, 0, 1.5f, window, tolerance), stretch(input, 1, 1.5f, window, tolerance));
}

TEST(Stretch, UsesTheWholeInputAsOneBlockWhenTheWindowIsLonger) {
  const std::vector<float> input = sine(300, 30.0);
  // 300 frames are fewer than the window of 1322, so the block shrinks to 300 and its middle lies
  // at frame 150.
  const std::vector<float> output = stretch(input, 1, 2.0f, window, tolerance);
  ASSERT_EQ(output.size(), 600u);
  // The first block is the input itself at full weight up to its middle.
  for (std::size_t i = 0; i < 150; ++i) ASSERT_EQ(output[i], input[i]);
}

TEST(Stretch, EndsAHugeStretchAtTheLongestOutput) {
  const std::vector<float> input = sine(window, 100.0);
  // 1322 * 1e30 frames fits no integer type, so the length has to be capped before it becomes a
  // sample count.
  const std::vector<float> output = stretch(input, 1, 1e30f, window, tolerance);
  ASSERT_EQ(output.size(), ostrel::stretch::max_output_samples);
  EXPECT_EQ(output[1], input[1]);
  EXPECT_GT(rms(std::span<const float>(output).last(44100)), 0.1);  // blocks reach the very end
}

}  // namespace
