#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "hostile_floats.hpp"
#include "mixer_rig.hpp"

namespace ostrel::track::mixer {
namespace {

using testing::constant_frames;
using testing::mix_start;
using testing::MixRig;

using testing::nan;
const float clipped_one = 0.8f + 0.19999999f * std::tanh(1.0f);

std::unique_ptr<PendingStinger> stinger(std::vector<float> samples, std::uint64_t start) {
  return std::make_unique<PendingStinger>(std::move(samples), start);
}

TEST(MasterMix, AFullScaleLayerIsSoftClippedAndMetered) {
  auto rig = MixRig::over({constant_frames(4000, 1.0f, 1.0f)});
  const auto frames = rig.frames(1024);
  ASSERT_EQ(frames.size(), 1024u);
  for (const StereoFrame frame : frames) {
    EXPECT_NEAR(frame.left, clipped_one, 1e-6f);
    EXPECT_NEAR(frame.right, clipped_one, 1e-6f);
  }
  EXPECT_NEAR(rig.shared->master_levels().peak, 0.9523f, 1e-4f);
  EXPECT_NEAR(rig.shared->master_levels().rms, 0.9523f, 1e-4f);
  EXPECT_EQ(rig.shared->layer_levels(0), (Levels{1.0f, 1.0f}));
}

TEST(MasterMix, MetersOfAFullScaleSine) {
  // 25 whole cycles in the 1024-frame meter window.
  const double hz = 44100.0 * 25.0 / 1024.0;
  const auto shared = SharedMix::create(std::vector<float>{1.0f}, {}, {}, 0.5f);
  auto rig = MixRig::over({testing::stereo_sine(8192, hz)}, {}, shared);
  rig.frames(1024);
  const Levels layer = shared->layer_levels(0);
  EXPECT_NEAR(layer.peak, 1.0f, 1e-3f);
  EXPECT_NEAR(layer.rms, std::numbers::sqrt2_v<float> / 2.0f, 1e-4f);
  const Levels master = shared->master_levels();
  EXPECT_NEAR(master.peak, 0.5f, 1e-3f);
  EXPECT_NEAR(master.rms, std::numbers::sqrt2_v<float> / 4.0f, 1e-4f);
}

TEST(MasterMix, ALayerVolumeGlidesTowardItsTarget) {
  auto rig = MixRig::over({constant_frames(1000, 0.5f, 0.5f)});
  rig.shared->set_layer_volume(0, 0.0f);
  rig.frame();
  EXPECT_FLOAT_EQ(rig.mix->slots()[0].volume(), 0.995f);
  rig.frames(137);
  EXPECT_NEAR(rig.mix->slots()[0].volume(), 0.5f, 0.005f);
}

TEST(MasterMix, ThePanLawKeepsThePowerAndIsUnityAtTheCentre) {
  struct Case {
    float pan;
    float left;
    float right;
  };
  for (const Case c : {Case{0.0f, 1.0f, 1.0f}, Case{-1.0f, 1.4142135f, 0.0f}, Case{1.0f, 0.0f, 1.4142135f},
                       Case{-5.0f, 1.4142135f, 0.0f}, Case{0.5f, 0.5411961f, 1.3065630f}}) {
    const PanGains gains = pan_gains(c.pan);
    EXPECT_NEAR(gains.left, c.left, 2e-7f) << c.pan;
    EXPECT_NEAR(gains.right, c.right, 2e-7f) << c.pan;
  }
  for (float pan = -1.0f; pan <= 1.0f; pan += 0.01f) {
    const PanGains gains = pan_gains(pan);
    EXPECT_NEAR(gains.left * gains.left + gains.right * gains.right, 2.0f, 1e-6f) << pan;
    const float angle = (pan + 1.0f) * 0.7853982f;
    EXPECT_NEAR(gains.left, std::cos(angle) / 0.70710677f, 2e-7f) << pan;
  }
}

TEST(MasterMix, PanMovesTheLayerBetweenTheSides) {
  const auto shared = SharedMix::create(std::vector<float>{1.0f}, std::vector<float>{-1.0f}, {}, 1.0f);
  auto rig = MixRig::over({constant_frames(100, 0.5f, 0.5f)}, {}, shared);
  const StereoFrame left = rig.frame().value();
  EXPECT_NEAR(left.left, 0.5f * 1.4142135f, 1e-6f);
  EXPECT_NEAR(left.right, 0.0f, 1e-7f);
}

TEST(MasterMix, ALowpassFollowsItsCutoff) {
  const auto shared = SharedMix::create(std::vector<float>{1.0f}, {}, std::vector<float>{100.0f}, 1.0f);
  auto rig = MixRig::over({constant_frames(2000, 0.5f, 0.5f)}, {}, shared);
  const float coefficient = lowpass_coefficient(100.0f);
  EXPECT_NEAR(rig.frame()->left, 0.5f * coefficient, 1e-7f);
  rig.frames(1500);
  EXPECT_NEAR(rig.frame()->left, 0.5f, 1e-3f);
}

TEST(MasterMix, NonFiniteControlsNeverReachTheOutput) {
  auto rig = MixRig::over({constant_frames(100, 0.5f, 0.5f)});
  rig.shared->set_layer_volume(0, nan);
  rig.shared->set_layer_pan(0, nan);
  rig.shared->set_master_volume(std::numeric_limits<float>::infinity());
  for (const StereoFrame frame : rig.frames(50)) {
    EXPECT_TRUE(std::isfinite(frame.left));
    EXPECT_NEAR(frame.left, 0.5f, 1e-6f);
  }
}

TEST(MasterMix, SumsOfOppositeInfinitiesAreSilence) {
  const auto big = std::numeric_limits<float>::max();
  auto rig = MixRig::over({constant_frames(10, big, big), constant_frames(10, big, -big)});
  rig.shared->set_master_volume(big);
  for (const StereoFrame frame : rig.frames(5)) {
    EXPECT_TRUE(std::isfinite(frame.left));
    EXPECT_TRUE(std::isfinite(frame.right));
  }
}

TEST(MasterMix, ALoopRegionWrapsAtItsEnd) {
  auto rig = MixRig::over({testing::stereo_sine(1000, 300.0, 0.5f)}, mix_start(150, LoopRegion{100, 200}));
  ASSERT_EQ(rig.frames(50).size(), 50u);  // frames 150..199
  EXPECT_EQ(rig.mix->position(), 200u);
  const StereoFrame wrapped = rig.frame().value();
  EXPECT_EQ(rig.mix->position(), 101u);
  EXPECT_EQ(rig.shared->position_frames(), 101u);
  EXPECT_EQ(rig.mix->layers()[0].cursor(), 202u);
  auto reference = MixRig::over({testing::stereo_sine(1000, 300.0, 0.5f)}, mix_start(100));
  EXPECT_NEAR(wrapped.left, reference.frame()->left, 1e-6f);
}

TEST(MasterMix, ALoopRegionEndingAtOrBeforeItsStartIsDropped) {
  for (const LoopRegion region : {LoopRegion{200, 200}, LoopRegion{300, 100}}) {
    auto rig = MixRig::over({constant_frames(400, 0.1f, 0.1f)}, mix_start(250, region));
    EXPECT_FALSE(rig.mix->loop_region());
    rig.frames(100);
    EXPECT_EQ(rig.mix->position(), 350u);
  }
}

TEST(MasterMix, AStingerSoundsFromItsStartFrame) {
  struct Case {
    std::uint64_t start;
    std::size_t silent_frames;
  };
  for (const Case c : {Case{1003, 3}, Case{1000, 0}, Case{10, 0}}) {
    auto rig = MixRig::over({constant_frames(2000, 0.0f, 0.0f)}, mix_start(1000));
    ASSERT_TRUE(rig.senders.stingers.send(stinger(constant_frames(5, 0.25f, -0.25f), c.start)));
    const auto frames = rig.frames(10);
    for (std::size_t k = 0; k < 10; ++k) {
      const bool sounding = k >= c.silent_frames && k < c.silent_frames + 5;
      EXPECT_EQ(frames[k].left, sounding ? 0.25f : 0.0f) << c.start << " frame " << k;
      EXPECT_EQ(frames[k].right, sounding ? -0.25f : 0.0f);
    }
  }
}

TEST(MasterMix, AFinishedStingerGoesBackToBeFreed) {
  auto rig = MixRig::over({constant_frames(100, 0.0f, 0.0f)});
  ASSERT_TRUE(rig.senders.stingers.send(stinger(constant_frames(3, 0.1f, 0.1f), 0)));
  rig.frames(2);
  EXPECT_EQ(rig.mix->sounding_stingers(), 1u);
  rig.frames(5);
  EXPECT_EQ(rig.mix->sounding_stingers(), 0u);
  EXPECT_EQ(rig.retired.drain(), 1u);
}

TEST(MasterMix, MoreStingersThanSlotsWaitTheirTurn) {
  auto rig = MixRig::over({constant_frames(400, 0.0f, 0.0f)});
  for (std::size_t i = 0; i < stinger_slots + 4; ++i) {
    ASSERT_TRUE(rig.senders.stingers.send(stinger(constant_frames(10, 0.01f, 0.01f), 0)));
  }
  EXPECT_NEAR(rig.frame()->left, 0.01f * stinger_slots, 1e-6f);
  rig.frames(10);
  EXPECT_NEAR(rig.frame()->left, 0.04f, 1e-6f);
}

TEST(MasterMix, HandsOverToTheFollowerAtExactlyItsFrame) {
  const auto first = SharedMix::create(std::vector<float>{1.0f}, {}, {}, 1.0f);
  auto rig = MixRig::over({constant_frames(2000, 0.1f, 0.1f)}, mix_start(0, std::nullopt, 1000), first);
  first->set_expects_follower(true);
  const auto second = SharedMix::create(std::vector<float>{1.0f}, {}, {}, 1.0f);
  auto follower = MixRig::over({constant_frames(500, 0.3f, 0.3f)}, mix_start(40), second);
  ASSERT_TRUE(rig.senders.followers.send(std::move(follower.mix)));

  const std::size_t count = 1010 + handover_fade_frames;
  const auto frames = rig.frames(count);
  ASSERT_EQ(frames.size(), count);
  for (std::size_t k = 0; k < count; ++k) {
    // The outgoing mix fades out over its first frames past the seam.
    const std::size_t into_fade = k < 1000 ? 0 : std::min(k - 1000, handover_fade_frames);
    const float fading = 0.1f * static_cast<float>(handover_fade_frames - into_fade) / handover_fade_frames;
    EXPECT_NEAR(frames[k].left, k < 1000 ? 0.1f : 0.3f + fading, 1e-6f) << k;
  }
  EXPECT_EQ(first->position_frames(), 1000u);
  EXPECT_EQ(second->position_frames(), 40u + count - 1000u);
  EXPECT_EQ(&rig.mix->shared(), second.get());
  EXPECT_EQ(rig.retired.drain(), 1u);
}

TEST(MasterMix, AFollowerArrivingLateIsTakenAtTheNextFrame) {
  auto rig = MixRig::over({constant_frames(100, 0.1f, 0.1f)}, mix_start(0, std::nullopt, 100));
  rig.shared->set_expects_follower(true);
  const auto tail = rig.frames(300);
  ASSERT_EQ(tail.size(), 300u);
  EXPECT_EQ(tail[150].left, 0.0f);
  auto follower = MixRig::over({constant_frames(10, 0.3f, 0.3f)});
  ASSERT_TRUE(rig.senders.followers.send(std::move(follower.mix)));
  EXPECT_EQ(rig.frame()->left, 0.3f);
}

TEST(MasterMix, TheStreamEndsWhenEveryLayerHasRunOut) {
  auto rig = MixRig::over({constant_frames(10, 0.1f, 0.1f), constant_frames(20, 0.2f, 0.2f)});
  const auto frames = rig.frames(100);
  ASSERT_EQ(frames.size(), 20u);
  EXPECT_NEAR(frames[5].left, 0.3f, 1e-6f);
  EXPECT_NEAR(frames[15].left, 0.2f, 1e-6f);
  EXPECT_FALSE(rig.frame());
}

TEST(MasterMix, AHandOverAheadOrAnExpectedFollowerKeepsTheStreamGoing) {
  auto ahead = MixRig::over({constant_frames(10, 0.1f, 0.1f)}, mix_start(0, std::nullopt, 50));
  EXPECT_EQ(ahead.frames(100).size(), 50u);
  auto expected = MixRig::over({constant_frames(10, 0.1f, 0.1f)});
  expected.shared->set_expects_follower(true);
  EXPECT_EQ(expected.frames(100).size(), 100u);
  expected.shared->set_expects_follower(false);
  EXPECT_FALSE(expected.frame());
}

TEST(MasterMix, PastTheEndFrameALoopingLayerCountsAsFinished) {
  std::vector<MixerLayer> layers;
  layers.emplace_back(constant_frames(20, 0.1f, 0.1f), 0, 0);
  layers.emplace_back(constant_frames(60, 0.2f, 0.2f), std::nullopt, 0);
  const auto shared = SharedMix::create(std::vector<float>{1.0f, 1.0f}, {}, {}, 1.0f);
  auto rig = MixRig::with_layers(std::move(layers), mix_start(0, std::nullopt, 40), shared);
  // The one-shot layer's tail still sounds, with the loop, up to its own end.
  EXPECT_EQ(rig.frames(1000).size(), 60u);
}

TEST(MasterMix, WithoutAnEndFrameALoopingLayerPlaysOn) {
  std::vector<MixerLayer> layers;
  layers.emplace_back(constant_frames(20, 0.1f, 0.1f), 0, 0);
  auto rig = MixRig::with_layers(std::move(layers), {}, SharedMix::create(std::vector<float>{1.0f}, {}, {}, 1.0f));
  EXPECT_EQ(rig.frames(1000).size(), 1000u);
}

TEST(MasterMix, SeekMovesLayersAndPositionAndClearsTheLowpass) {
  const auto shared = SharedMix::create(std::vector<float>{1.0f, 1.0f}, {}, std::vector<float>{500.0f, 0.0f}, 1.0f);
  auto rig = MixRig::over({constant_frames(70000, 0.5f, 0.5f), constant_frames(100, 0.5f, 0.5f)}, {}, shared);
  rig.frames(200);
  EXPECT_TRUE(rig.mix->try_seek(std::chrono::milliseconds(1500)));
  EXPECT_EQ(rig.mix->position(), 66150u);
  EXPECT_EQ(shared->position_frames(), 66150u);
  EXPECT_EQ(rig.mix->layers()[0].cursor(), 132300u);
  EXPECT_EQ(rig.mix->layers()[1].cursor(), 200u);
  const auto& lowpass = rig.mix->slots()[0].lowpass();
  ASSERT_TRUE(lowpass);
  EXPECT_EQ(lowpass->state.left, 0.0f);
  EXPECT_EQ(lowpass->state.right, 0.0f);
  EXPECT_GT(lowpass->coefficient, 0.0f);
}

}  // namespace
}  // namespace ostrel::track::mixer
