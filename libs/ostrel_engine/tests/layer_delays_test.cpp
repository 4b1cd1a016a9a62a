/*
 * Checks the effects built on delay lines, echo and reverb, mostly by sending in an impulse and
 * reading off at which frames and how loudly it returns. `processed` gives the sound, while tests
 * of clamping and line lengths build an `EffectChain` and reach into its single stage through
 * `only_processor`. Both views rest on `DelayLine`, whose length in frames decides when a repeat
 * arrives. Reverb settings are listed as room size, decay, mix and predelay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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
using testing::stereo_impulse;
using testing::test_rate;

// The frames of the left channel that are not silent.
std::vector<std::size_t> sounding_frames(const std::vector<float>& buffer) {
  std::vector<std::size_t> frames;
  for (std::size_t i = 0; 2 * i < buffer.size(); ++i) {
    // The comparison with zero is exact, so even the faintest repeat counts as sounding.
    if (buffer[2 * i] != 0.0f) frames.push_back(i);
  }
  return frames;
}

// The reference points into the chain, so callers that keep it need a chain that outlives it. If
// the chain holds another kind of stage, `std::get` throws and the test fails.
template <class Stage>
const Stage& only_processor(const EffectChain& chain) {
  EXPECT_EQ(chain.processors().size(), 1u);
  return std::get<Stage>(chain.processors().front());
}

TEST(LayerDelayLine, IsZeroFilledAndAtLeastOneFrameLong) {
  EXPECT_EQ(DelayLine(0).length(), 1u);
  DelayLine line(3);
  EXPECT_EQ(line.length(), 3u);
  EXPECT_EQ(line.read(), (StereoFrame{0.0f, 0.0f}));
  // Three writes bring a line of three frames back to its first slot, so the next read gives the
  // oldest frame, the one written three writes ago.
  for (float i = 1.0f; i <= 3.0f; i += 1.0f) line.write_and_advance({i, -i});
  EXPECT_EQ(line.read(), (StereoFrame{1.0f, -1.0f}));
}

// The dry signal is scaled by 1 - mix and the repeats by mix, and each further repeat is
// multiplied by the feedback: 0.75, then 0.25, 0.125 and 0.0625. The next would fall on frame
// 1764, past the buffer's end.
TEST(LayerEcho, RepeatsAnImpulseEveryDelayWithTheFeedback) {
  // 0.01 s is 441 frames.
  const std::vector<float> output = processed(stereo_impulse(1500), {{Effect::Echo{0.01f, 0.5f, 0.25f}}});
  EXPECT_EQ(sounding_frames(output), (std::vector<std::size_t>{0, 441, 882, 1323}));
  EXPECT_FLOAT_EQ(sample_at(output, 0), 0.75f);
  EXPECT_FLOAT_EQ(sample_at(output, 441), 0.25f);
  EXPECT_FLOAT_EQ(sample_at(output, 882), 0.125f);
  EXPECT_FLOAT_EQ(sample_at(output, 1323, 1), 0.0625f);
}

// A line cannot be shorter than one frame, so the impulse moves to frame 1. With mix 1 the dry
// signal is gone, which leaves frame 0 silent.
TEST(LayerEcho, ADelayOfZeroSecondsDelaysByOneFrame) {
  const std::vector<float> output = processed(stereo_impulse(4), {{Effect::Echo{0.0f, 0.0f, 1.0f}}});
  EXPECT_EQ(sounding_frames(output), (std::vector<std::size_t>{1}));
  EXPECT_EQ(sample_at(output, 1), 1.0f);
}

// Feedback is held to 0 to 0.95 and mix to 0 to 1, with NaN counting as 0 for both. A feedback
// below 1 makes the repeats die away.
TEST(LayerEcho, FeedbackAndMixAreClamped) {
  const struct {
    Effect::Echo echo;
    float feedback;
    float mix;
  } cases[] = {
      {{0.1f, 1.5f, 0.5f}, 0.95f, 0.5f},
      {{0.1f, -1.0f, 2.0f}, 0.0f, 1.0f},
      {{0.1f, nan, nan}, 0.0f, 0.0f},
      {{0.1f, infinity, -infinity}, 0.95f, 0.0f},
  };
  for (const auto& test : cases) {
    const EffectChain chain(std::vector<Effect>{{test.echo}}, test_rate, {});
    const Echo& echo = only_processor<Echo>(chain);
    EXPECT_EQ(echo.feedback, test.feedback) << test.echo.feedback;
    EXPECT_EQ(echo.mix, test.mix) << test.echo.mix;
  }
  // Heard as a ratio of 0.95 between two repeats.
  const std::vector<float> output = processed(stereo_impulse(30), {{Effect::Echo{0.0002f, 1.5f, 1.0f}}});
  // 0.0002 s is 8.82 frames, cut to 8, so the first two repeats are on frames 8 and 16.
  EXPECT_FLOAT_EQ(sample_at(output, 16) / sample_at(output, 8), 0.95f);
}

TEST(LayerEcho, AnEndlessDelayTakesNoMoreThanTheLongestLine) {
  // 1e30 s is still a finite number of frames, about 4.4e34, but far beyond what `std::size_t`
  // holds, so the limit of 100 has to apply before the conversion to an integer.
  for (const float delay : {infinity, 1e30f}) {
    const EffectChain chain(std::vector<Effect>{{Effect::Echo{delay, 0.5f, 0.5f}}}, test_rate, {}, 100);
    EXPECT_EQ(only_processor<Echo>(chain).line.length(), 100u);
  }
  // NaN falls to the shortest line rather than the longest.
  const EffectChain fallback(std::vector<Effect>{{Effect::Echo{nan, 0.5f, 0.5f}}}, test_rate, {});
  EXPECT_EQ(only_processor<Echo>(fallback).line.length(), 1u);
  // Inside a buffer it is a dry signal turned down by the mix.
  const std::vector<float> output = processed(stereo_impulse(10), {{Effect::Echo{infinity, 0.5f, 0.5f}}});
  EXPECT_EQ(sounding_frames(output), (std::vector<std::size_t>{0}));
  EXPECT_EQ(sample_at(output, 0), 0.5f);
}

std::vector<std::size_t> comb_lengths(const Effect::Reverb& reverb) {
  const EffectChain chain(std::vector<Effect>{{reverb}}, test_rate, {});
  std::vector<std::size_t> lengths;
  for (const DelayLine& comb : only_processor<Reverb>(chain).combs) lengths.push_back(comb.length());
  return lengths;
}

// Each length is the full-size one times 0.1 + 0.9 * room size, cut to whole frames: at 0.5 the
// first comb is 1553 * 0.55 = 854.15, so 854. A room size of NaN leaves the one-frame minimum.
TEST(LayerReverb, TheCombsGrowWithTheRoomSize) {
  EXPECT_EQ(comb_lengths({1.0f, 0.5f, 0.5f, 0.0f}), (std::vector<std::size_t>{1553, 1579, 1597, 1613}));
  EXPECT_EQ(comb_lengths({0.0f, 0.5f, 0.5f, 0.0f}), (std::vector<std::size_t>{155, 157, 159, 161}));
  EXPECT_EQ(comb_lengths({0.5f, 0.5f, 0.5f, 0.0f}), (std::vector<std::size_t>{854, 868, 878, 887}));
  EXPECT_EQ(comb_lengths({nan, 0.5f, 0.5f, 0.0f}), (std::vector<std::size_t>{1, 1, 1, 1}));
}

TEST(LayerReverb, TheWetSignalArrivesAfterTheShortestComb) {
  const std::vector<float> output = processed(stereo_impulse(400), {{Effect::Reverb{0.0f, 0.5f, 0.5f, 0.0f}}});
  const std::vector<std::size_t> frames = sounding_frames(output);
  ASSERT_GE(frames.size(), 5u);
  // Only the first five are compared, as the combs' own repeats follow from frame 310 on.
  EXPECT_EQ(std::vector<std::size_t>(frames.begin(), frames.begin() + 5),
            (std::vector<std::size_t>{0, 155, 157, 159, 161}));
  EXPECT_FLOAT_EQ(sample_at(output, 0), 0.5f);
  // The wet signal is the mean of the four combs, so an impulse leaving one of them counts a
  // quarter, then is scaled by the mix of 0.5.
  EXPECT_FLOAT_EQ(sample_at(output, 155), 0.25f * 0.5f);
}

TEST(LayerReverb, APredelayHoldsBackTheWetInputByHalfItsFrames) {
  // 0.02 s is 882 frames, halved to 441, before the 155 frames of the shortest comb.
  const std::vector<float> output = processed(stereo_impulse(1200), {{Effect::Reverb{0.0f, 0.5f, 0.5f, 0.02f}}});
  const std::vector<std::size_t> frames = sounding_frames(output);
  ASSERT_GE(frames.size(), 2u);
  // The dry impulse still sounds at frame 0, so the second sounding frame is the first wet one, at
  // 596.
  EXPECT_EQ(frames[1], 441u + 155u);
  const EffectChain chain(std::vector<Effect>{{Effect::Reverb{0.0f, 0.5f, 0.5f, 0.02f}}}, test_rate, {});
  ASSERT_TRUE(only_processor<Reverb>(chain).predelay.has_value());
  EXPECT_EQ(only_processor<Reverb>(chain).predelay->length(), 441u);
}

// 0.00002 s is 0.88 of a frame. The line has to be absent, not merely empty, because a `DelayLine`
// of length 0 becomes one frame long and would delay the wet signal.
TEST(LayerReverb, APredelayShorterThanAFrameHasNoLine) {
  for (const float predelay : {0.00002f, 0.0f, -1.0f, nan}) {
    const EffectChain chain(std::vector<Effect>{{Effect::Reverb{0.3f, 0.5f, 0.5f, predelay}}}, test_rate, {});
    EXPECT_FALSE(only_processor<Reverb>(chain).predelay.has_value()) << predelay;
  }
}

// With mix 2 the dry share is 1 - 2 = -1, so the impulse of 0.5 comes out inverted at -0.5, and
// the wet share doubles to 0.25 at frame 155.
TEST(LayerReverb, TheMixIsNotClamped) {
  const std::vector<float> output = processed(stereo_impulse(200, 0.5f, 0.5f), {{Effect::Reverb{0.0f, 0.5f, 2.0f, 0.0f}}});
  EXPECT_FLOAT_EQ(sample_at(output, 0), -0.5f);
  EXPECT_FLOAT_EQ(sample_at(output, 155), 0.25f * 0.5f * 2.0f);
}

TEST(LayerReverb, ADecayAboveOneRingsNoLongerThanADecayOfOne) {
  const std::vector<float> input = testing::stereo_constant(44100, 0.5f);
  const std::vector<float> held = processed(input, {{Effect::Reverb{0.2f, 1.0f, 0.5f, 0.0f}}});
  const std::vector<float> beyond = processed(input, {{Effect::Reverb{0.2f, 50.0f, 0.5f, 0.0f}}});
  // Equality to the bit shows that a decay of 50 is treated as 1, not just kept from blowing up.
  EXPECT_EQ(beyond, held);
  for (const float sample : beyond) ASSERT_TRUE(std::isfinite(sample));
}

TEST(LayerReverb, ADecayOfOneStillDiesAwayAndStaysBoundedOnNoise) {
  // 40 seconds of stereo, of which only the first is filled with noise; the rest is silence for
  // the tail to fade in.
  std::vector<float> input(2 * 44100 * 40, 0.0f);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < 2 * 44100; ++i) {
    // Unsigned arithmetic wraps by definition, so the noise is the same on each run. The upper 16
    // bits are mapped to -0.5 up to just under 0.5.
    state = state * 1103515245u + 12345u;
    input[i] = 0.5f * (static_cast<float>(state >> 16) / 32768.0f - 1.0f);
  }
  const std::vector<float> output = processed(input, {{Effect::Reverb{1.0f, 1.0f, 1.0f, 0.0f}}});
  float peak = 0.0f;
  for (const float sample : output) peak = std::max(peak, std::fabs(sample));
  EXPECT_LT(peak, 10.0f);
  const double early = testing::channel_rms(std::vector<float>(output.begin(), output.begin() + 2 * 44100), 0);
  // The last tenth of a second, compared with the first whole second; with mix 1 there is no dry
  // signal in either.
  const double late = testing::channel_rms(std::vector<float>(output.end() - 2 * 4410, output.end()), 0);
  EXPECT_LT(late, early * 1e-3);
}

TEST(LayerReverb, CombsThatOverflowAreMendedAndKeepSounding) {
  // Samples near the largest float overflow the combs. A comb left holding an
  // infinity would turn every later output into NaN, silenced to 0; mended, the
  // reverb and the dry signal go on sounding.
  constexpr std::size_t frames = 20000;
  std::vector<float> buffer(2 * frames, 0.5f);
  // 300 frames outlast the longest comb of 161, so in every comb loud input is added to its own
  // loud feedback and passes the largest float, about 3.4e38.
  for (std::size_t i = 0; i < 2 * 300; ++i) buffer[i] = 3e38f;
  const std::vector<float> out = processed(buffer, {{Effect::Reverb{0.0f, 0.9f, 0.5f, 0.0f}}});
  EXPECT_TRUE(std::ranges::all_of(out, [](float x) { return std::isfinite(x); }));
  // Zeros are finite too, so the check above would pass on a silenced reverb; a last frame that
  // sounds on both channels rules that out.
  EXPECT_NE(sample_at(out, frames - 1), 0.0f);
  EXPECT_NE(sample_at(out, frames - 1, 1), 0.0f);
}

TEST(LayerReverb, TheTailFadesWithTheDecay) {
  const std::vector<float> output = processed(stereo_impulse(44100), {{Effect::Reverb{0.5f, 0.5f, 1.0f, 0.0f}}});
  // Mix 1 leaves only the tail. The first tenth of a second, 4410 frames, includes the first
  // arrivals from the combs, which are 854 to 887 frames long at this room size.
  const double early = testing::channel_rms(std::vector<float>(output.begin(), output.begin() + 2 * 4410), 0);
  const double late = testing::channel_rms(std::vector<float>(output.end() - 2 * 4410, output.end()), 0);
  EXPECT_GT(early, 0.0);
  EXPECT_LT(late, early * 1e-3);
}

}  // namespace
}  // namespace ostrel::track::player::effects
