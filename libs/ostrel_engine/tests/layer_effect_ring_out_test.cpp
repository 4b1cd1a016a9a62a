// How long a chain goes on sounding once its input has ended: whatever an input of
// at most full scale leaves in it has died away below -90 dBFS by then, and a chain
// that remembers no sound does not ring on at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ostrel/track/player/effects.hpp"
#include "stereo_signal.hpp"

namespace ostrel::track::player::effects {
namespace {

using song::Effect;
using testing::test_rate;

// -90 dBFS.
constexpr float silent_level = 3.1622777e-5f;
constexpr std::size_t input_frames = 2 * 44100;

struct RingingCase {
  const char* name;
  std::vector<Effect> effects;
};

const RingingCase ringing_cases[] = {
    {"echo", {Effect{Effect::Echo{0.5f, 0.4f, 0.5f}}}},
    {"echo without feedback", {Effect{Effect::Echo{0.2f, 0.0f, 1.0f}}}},
    {"reverb", {Effect{Effect::Reverb{0.8f, 0.7f, 0.4f, 0.02f}}}},
    {"long reverb", {Effect{Effect::Reverb{1.0f, 0.9f, 0.5f, 0.01f}}}},
    {"low lowpass", {Effect{Effect::Lowpass{30.0f}}}},
    {"highpass", {Effect{Effect::Highpass{150.0f}}}},
    {"eq", {Effect{Effect::Eq{12.0f, -6.0f, 100.0f, 300.0f}}}},
    {"echo into a bitcrusher", {Effect{Effect::Echo{0.1f, 0.6f, 0.5f}}, Effect{Effect::Bitcrusher{10}}}},
    {"chain",
     {Effect{Effect::Echo{0.3f, 0.5f, 0.4f}}, Effect{Effect::Compressor{0.3f, 4.0f, 0.005f, 0.1f}},
      Effect{Effect::Reverb{0.7f, 0.6f, 0.3f, 0.02f}}, Effect{Effect::Tremolo{3.0f, 0.5f}},
      Effect{Effect::Lowpass{3000.0f}}}},
};

// Full-scale inputs that fill the stages the most: a constant, the highest
// frequency, and a tone.
std::vector<std::vector<float>> full_scale_inputs() {
  std::vector<float> highest = testing::stereo_constant(input_frames, 1.0f);
  for (std::size_t i = 2; i < highest.size(); i += 4) highest[i] = highest[i + 1] = -1.0f;
  return {testing::stereo_constant(input_frames, 1.0f), highest, testing::stereo_sine(440.0, input_frames)};
}

TEST(LayerEffectRingOut, WhatAFullScaleInputLeftHasDiedAwayBelowMinus90DbfsByThen) {
  for (const RingingCase& c : ringing_cases) {
    const EffectChain fresh(c.effects, test_rate, {});
    const std::optional<std::uint64_t> ring_out = fresh.ring_out_frames();
    ASSERT_TRUE(ring_out) << c.name;
    EXPECT_GT(*ring_out, 0u) << c.name;
    for (std::vector<float> signal : full_scale_inputs()) {
      // The input, then silence for the ring-out and a second more.
      signal.resize(signal.size() + 2 * (static_cast<std::size_t>(*ring_out) + 44100), 0.0f);
      EffectChain chain = fresh;
      chain.run(signal);
      float after = 0.0f;
      for (std::size_t i = 2 * (input_frames + *ring_out); i < signal.size(); ++i) {
        after = std::max(after, std::abs(signal[i]));
      }
      EXPECT_LT(after, silent_level) << c.name;
    }
  }
}

TEST(LayerEffectRingOut, AChainThatRemembersNoSoundDoesNotRingOn) {
  const RingingCase silent_cases[] = {
      {"no effects", {}},
      {"tremolo, compressor and bitcrusher",
       {Effect{Effect::Tremolo{5.0f, 1.0f}}, Effect{Effect::Compressor{0.2f, 8.0f, 0.01f, 0.5f}},
        Effect{Effect::Bitcrusher{4}}}},
      // A lowpass at 0 Hz never moves from silence.
      {"lowpass at 0 Hz", {Effect{Effect::Lowpass{0.0f}}}},
  };
  for (const RingingCase& c : silent_cases) {
    EXPECT_EQ(EffectChain(c.effects, test_rate, {}).ring_out_frames(), std::optional<std::uint64_t>(0)) << c.name;
  }
}

}  // namespace
}  // namespace ostrel::track::player::effects
