/*
 * Checks how a list of song effects becomes processors and what those do to interleaved stereo
 * samples. The tests build an EffectChain to inspect or run it, call apply_effects on a buffer in
 * place, or use the processed helper, which returns the output. They cover which effects yield a
 * processor, the order the stages run in, and samples, settings and rates that are not usable
 * numbers.
 */
#include <gtest/gtest.h>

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
using testing::test_rate;

// One effect of every kind that makes a processor.
std::vector<Effect> every_processor() {
  return {
      {Effect::Lowpass{8000.0f}},
      {Effect::Highpass{40.0f}},
      {Effect::LowpassParam{"cut", 9000.0f, 3000.0f}},
      {Effect::HighpassParam{"air", 20.0f, 200.0f}},
      {Effect::Echo{0.05f, 0.4f, 0.3f}},
      {Effect::Tremolo{5.0f, 0.3f}},
      {Effect::Bitcrusher{12}},
      {Effect::Compressor{0.5f, 4.0f, 0.005f, 0.1f}},
      {Effect::Eq{3.0f, -2.0f, 300.0f, 3000.0f}},
      {Effect::Reverb{0.6f, 0.7f, 0.3f, 0.01f}},
  };
}

TEST(LayerEffectChain, AnEmptyListLeavesTheBufferAsItIs) {
  std::vector<float> input = testing::stereo_sine(440.0, 100);
  // This extra sample has no partner, and NaN compares unequal even to itself, so it is checked
  // with isnan while the 200 before it are compared directly.
  input.push_back(nan);
  EXPECT_TRUE(EffectChain({}, test_rate, {}).processors().empty());
  const std::vector<float> output = processed(input, {});
  ASSERT_EQ(output.size(), input.size());
  EXPECT_TRUE(std::equal(input.begin(), input.end() - 1, output.begin()));
  EXPECT_TRUE(std::isnan(output.back()));
}

TEST(LayerEffectChain, BuildsOneProcessorPerEffectThatChangesTheSound) {
  const EffectChain chain(every_processor(), test_rate, {});
  ASSERT_EQ(chain.processors().size(), 10u);
  // A filter steered by a parameter builds the same kind of processor as the fixed one, so 0 and 1
  // appear twice and ten effects map to eight kinds.
  const std::size_t kinds[] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 7};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(chain.processors()[i].index(), kinds[i]) << i;
}

TEST(LayerEffectChain, EffectsThatNeedTheSongFirstMakeNoProcessor) {
  const std::vector<Effect> unresolved = {{Effect::DelaySync{1.0f, 0.5f, 0.5f}}, {Effect::PresetReverb{"hall"}}};
  EXPECT_TRUE(EffectChain(unresolved, test_rate, {}).processors().empty());
}

TEST(LayerEffectChain, RunsEveryFrameThroughTheEffectsInListOrder) {
  // Crushing 0.3 to one bit gives 0.5, which the low-pass then smooths; smoothing
  // first leaves a small value that the crusher sends to 0.
  const Effect crush{Effect::Bitcrusher{1}};
  const Effect smooth{Effect::Lowpass{1000.0f}};
  const std::vector<float> input(8, 0.3f);
  // One bit gives two steps per unit: 0.3 * 2 = 0.6 rounds to 1, which is 0.5. The coefficient
  // here is about 0.133, so smoothing first leaves about 0.04, and 0.04 * 2 rounds to 0.
  const double c = testing::one_pole_coefficient(1000.0);
  EXPECT_NEAR(processed(input, {crush, smooth})[0], 0.5 * c, 1e-6);
  EXPECT_EQ(processed(input, {smooth, crush})[0], 0.0f);
}

TEST(LayerEffectChain, ATrailingOddSampleIsLeftAlone) {
  const std::vector<float> output = processed({0.3f, 0.3f, 0.3f}, {{Effect::Bitcrusher{1}}});
  EXPECT_EQ(output, (std::vector<float>{0.5f, 0.5f, 0.3f}));
}

TEST(LayerEffectChain, ASampleThatIsNotANumberEntersAsSilence) {
  for (const float broken : {nan, infinity, -infinity}) {
    std::vector<float> input = testing::stereo_sine(500.0, 3000, 0.7);
    std::vector<float> silenced = input;
    // The left sample of frame 100 and the right one of frame 101, so each channel is hit once in
    // a different frame.
    input[2 * 100] = broken;
    input[2 * 101 + 1] = broken;
    silenced[2 * 100] = 0.0f;
    silenced[2 * 101 + 1] = 0.0f;
    const std::vector<float> output = processed(input, every_processor());
    for (const float sample : output) ASSERT_TRUE(std::isfinite(sample)) << broken;
    // Exact equality holds only if the bad sample is replaced before any stage stores it; a trace
    // in a filter or delay line would change later frames.
    EXPECT_EQ(output, processed(silenced, every_processor())) << broken;
  }
}

TEST(LayerEffectChain, SettingsThatAreNotNumbersGiveFiniteSamples) {
  const std::vector<Effect> broken = {
      {Effect::Lowpass{nan}},
      {Effect::Highpass{-infinity}},
      {Effect::LowpassParam{"cut", infinity, -infinity}},
      {Effect::HighpassParam{"cut", nan, 100.0f}},
      {Effect::Echo{infinity, infinity, nan}},
      {Effect::Tremolo{infinity, nan}},
      {Effect::Compressor{-infinity, nan, infinity, -infinity}},
      {Effect::Eq{infinity, nan, -infinity, infinity}},
      {Effect::Reverb{infinity, infinity, nan, infinity}},
      {Effect::Reverb{nan, -infinity, infinity, nan}},
  };
  const Params params = {{"cut", infinity}};
  for (const Effect& effect : broken) {
    const std::vector<float> output = processed(testing::stereo_sine(300.0, 4000, 0.9), {effect}, params);
    for (const float sample : output) ASSERT_TRUE(std::isfinite(sample)) << effect.kind.index();
  }
  // All of them in one chain as well, so that each stage also runs on what the broken ones before
  // it put out.
  const std::vector<float> all = processed(testing::stereo_sine(300.0, 4000, 0.9), broken, params);
  for (const float sample : all) ASSERT_TRUE(std::isfinite(sample));
}

TEST(LayerEffectChain, ARateThatIsNotPositiveStillGivesFiniteSamples) {
  for (const float rate : {0.0f, -44100.0f, nan}) {
    std::vector<float> buffer = testing::stereo_sine(300.0, 1000, 0.9);
    apply_effects(buffer, every_processor(), rate, {});
    for (const float sample : buffer) ASSERT_TRUE(std::isfinite(sample)) << rate;
  }
}

TEST(LayerEffectChain, DelayLinesInABufferAreNoLongerThanTheBuffer) {
  // The same result as an unlimited line, without the memory of a long one.
  const std::vector<Effect> long_delays = {{Effect::Echo{30.0f, 0.5f, 0.5f}}, {Effect::Reverb{1.0f, 0.5f, 0.5f, 20.0f}}};
  std::vector<float> limited = testing::stereo_sine(300.0, 2000, 0.5);
  std::vector<float> unlimited = limited;
  apply_effects(limited, long_delays, test_rate, {});
  EffectChain chain(long_delays, test_rate, {});
  EXPECT_EQ(std::get<Echo>(chain.processors()[0]).line.length(), 30u * 44100u);
  chain.run(unlimited);
  EXPECT_EQ(limited, unlimited);
  // Neither delay returns within 2000 frames, and the reverb's combs hear nothing until its
  // predelay ends. Only the dry share of each stage is left, 0.5 * 0.5 of the input. A line as
  // long as the buffer is enough, as its first sample would return one frame past the end.
  EXPECT_FLOAT_EQ(sample_at(limited, 1999), sample_at(testing::stereo_sine(300.0, 2000, 0.5), 1999) * 0.5f * 0.5f);
}

}  // namespace
}  // namespace ostrel::track::player::effects
