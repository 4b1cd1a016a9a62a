/*
 * Checks how song layers and their rendered buffers become mixer layers with resolved volume, pan
 * and cutoff, and how beats become frames. Buffers pair with song layers by position, and the
 * slots in the result lead from a song layer to its mixer layer. Cursors, sample counts and loop
 * starts count single samples, two to a stereo frame.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ostrel/track/player/mixer_build.hpp"

namespace ostrel::track::player::mixer_build {
namespace {

using multisong::Layer;

std::vector<float> frames_of(std::size_t frames) { return std::vector<float>(frames * 2, 0.5f); }

TEST(MixerBuild, OnlyLayersWithSoundGetAMixerLayer) {
  Layer plain("plain");
  plain.volume = 0.7f;
  plain.pan = -0.4f;
  Layer silent("silent");
  Layer bound("bound");
  bound.volume_param = song::VolumeBinding{"energy", 0.5f};
  bound.pan_param = song::PanBinding{"side", -1.0f, 1.0f};
  bound.cutoff_param = song::CutoffBinding{"bright", 200.0f, 4000.0f};
  const std::vector<const Layer*> layers{&plain, &silent, &bound, &silent};
  LayerBuffers buffers;
  buffers.emplace_back(frames_of(100));
  buffers.emplace_back(std::vector<float>{});
  buffers.emplace_back(frames_of(200));
  buffers.emplace_back(std::nullopt);
  const song_player::ParamMap song_params{{"energy", 0.2f}, {"side", 0.75f}, {"bright", 0.0f}};
  // An override wins over the song's value, and side, which has none, keeps 0.75. So volume is 1.6
  // * 0.5 = 0.8, pan is -1 + 0.75 * 2 = 0.5 and cutoff is 200 + 0.5 * 3800 = 2100.
  const song_player::ParamMap overrides{{"energy", 1.6f}, {"bright", 0.5f}};

  const MixerBuild build = build_mixer_from(layers, std::move(buffers), song_params, {120.0f, 1.0f, 8.0f}, 10, overrides);

  ASSERT_EQ(build.mixer_layers.size(), 2u);
  EXPECT_EQ(build.layer_slots, (std::vector<std::optional<std::size_t>>{0, std::nullopt, 1, std::nullopt}));
  EXPECT_EQ(build.volumes, (std::vector<float>{0.7f, 0.8f}));
  EXPECT_EQ(build.pans, (std::vector<float>{-0.4f, 0.5f}));
  EXPECT_EQ(build.cutoffs, (std::vector<float>{0.0f, 2100.0f}));
  EXPECT_EQ(build.mixer_layers[1].cursor(), 20u);
  EXPECT_EQ(build.mixer_layers[1].sample_count(), 400u);
}

TEST(MixerBuild, ALoopingLayerWrapsToItsSkipBeat) {
  Layer looped("looped");
  looped.loop_length = 4.0f;
  looped.loop_skip = 1.0f;
  const std::vector<const Layer*> layers{&looped};
  LayerBuffers buffers;
  buffers.emplace_back(frames_of(88200));
  const MixerBuild build = build_mixer_from(layers, std::move(buffers), {}, {120.0f, 1.0f, 8.0f}, 0, {});
  // One beat at 120 lasts 0.5 s: 22050 frames, so 44100 samples.
  EXPECT_EQ(build.mixer_layers[0].loop_start(), 44100u);
}

TEST(MixerBuild, FramesOfBeatsFollowTheTempoAndSaturate) {
  struct Case {
    song::Tempo tempo;
    float beat;
    std::uint64_t frame;
  };
  // The second tempo doubles linearly over 8 beats, so beat 8 falls at 4 * ln 2 = 2.7726 s, not 4
  // s.
  const Case cases[] = {
      {{120.0f, 1.0f, 8.0f}, 2.0f, 44100},
      {{120.0f, 2.0f, 8.0f}, 8.0f, 122271},
      {{120.0f, 1.0f, 8.0f}, -4.0f, 0},
      {{1.0f, 1.0f, 8.0f}, 1e30f, std::numeric_limits<std::uint64_t>::max()},
      {{120.0f, 1.0f, 8.0f}, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(frame_of_beat(c.tempo, c.beat), c.frame) << c.beat;
}

}  // namespace
}  // namespace ostrel::track::player::mixer_build
