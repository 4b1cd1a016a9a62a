/*
 * Checks what SharedMix hands back after values are set or published on it. The tests build a
 * fresh mix with `create`, write through a setter or a publish call and read back through the
 * matching getter, so clamping, defaults and refused writes show as exact values. The last one
 * runs a publishing thread against a reading loop to check that a plan is read as one consistent
 * snapshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "hostile_floats.hpp"
#include "ostrel/track/mixer/shared.hpp"

namespace ostrel::track::mixer {
namespace {

using testing::nan;
constexpr float inf = std::numeric_limits<float>::infinity();

// Three volumes make three layers although there is one pan and no cutoff at all: layers 1 and 2
// get pan 0, and all three get cutoff 0.
TEST(SharedMix, LayerCountFollowsTheVolumesAndShortListsDefaultToZero) {
  const std::vector<float> volumes{0.5f, 1.0f, 2.0f};
  const std::vector<float> pans{-0.25f};
  const auto mix = SharedMix::create(volumes, pans, {}, 0.75f);
  ASSERT_EQ(mix->layer_count(), 3u);
  EXPECT_EQ(mix->layer_volume(2), 2.0f);
  EXPECT_EQ(mix->layer_pan(0), -0.25f);
  EXPECT_EQ(mix->layer_pan(1), 0.0f);
  EXPECT_EQ(mix->layer_pan(2), 0.0f);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(mix->layer_cutoff(i), 0.0f);
  EXPECT_EQ(mix->master_volume(), 0.75f);
  EXPECT_EQ(mix->position_frames(), 0u);
  EXPECT_FALSE(mix->expects_follower());
}

TEST(SharedMix, PanIsHeldWithinFullLeftAndFullRight) {
  struct Case {
    float given;
    float stored;
  };
  // The cases share one layer, so the order tells: NaN comes after 0.3, and a setter that merely
  // ignored it would leave 0.3 instead of the centre.
  const auto mix = SharedMix::create(std::vector<float>{1.0f}, {}, {}, 1.0f);
  for (const Case c : {Case{2.5f, 1.0f}, Case{-7.0f, -1.0f}, Case{0.3f, 0.3f}, Case{nan, 0.0f}, Case{-inf, -1.0f}}) {
    mix->set_layer_pan(0, c.given);
    EXPECT_EQ(mix->layer_pan(0), c.stored) << c.given;
  }
}

// A cutoff of 0 is final. Layer 0 starts there and refuses 1200; layer 1 keeps 800 through a NaN,
// takes 2000, drops to 0 on -5 and from then on refuses 900 too.
TEST(SharedMix, CutoffChangesOnlyALayerBuiltWithALowpass) {
  const auto mix = SharedMix::create(std::vector<float>{1.0f, 1.0f}, {}, std::vector<float>{0.0f, 800.0f}, 1.0f);
  mix->set_layer_cutoff(0, 1200.0f);
  EXPECT_EQ(mix->layer_cutoff(0), 0.0f);
  mix->set_layer_cutoff(1, nan);
  EXPECT_EQ(mix->layer_cutoff(1), 800.0f);
  mix->set_layer_cutoff(1, 2000.0f);
  EXPECT_EQ(mix->layer_cutoff(1), 2000.0f);
  mix->set_layer_cutoff(1, -5.0f);
  EXPECT_EQ(mix->layer_cutoff(1), 0.0f);
  mix->set_layer_cutoff(1, 900.0f);
  EXPECT_EQ(mix->layer_cutoff(1), 0.0f);
}

TEST(SharedMix, OutOfRangeIndicesAreIgnoredAndAnsweredWithDefaults) {
  const auto mix = SharedMix::create(std::vector<float>{0.5f}, {}, {}, 1.0f);
  mix->set_layer_volume(4, 0.1f);
  mix->set_layer_pan(4, 0.5f);
  mix->publish_layer(4, {1.0f, 1.0f});
  EXPECT_EQ(mix->layer_volume(4), 1.0f);
  EXPECT_EQ(mix->layer_pan(4), 0.0f);
  EXPECT_EQ(mix->layer_cutoff(4), 0.0f);
  EXPECT_EQ(mix->layer_levels(4), (Levels{0.0f, 0.0f}));
  // The write to index 4 must not have landed on the one real layer either.
  EXPECT_EQ(mix->layer_volume(0), 0.5f);
}

// Infinities are not clamped by sign: even -inf gives 1, not silence.
TEST(SharedMix, VolumesThatAreNotFiniteCountAsOne) {
  const auto mix = SharedMix::create(std::vector<float>{nan}, {}, {}, inf);
  EXPECT_EQ(mix->layer_volume(0), 1.0f);
  EXPECT_EQ(mix->master_volume(), 1.0f);
  mix->set_layer_volume(0, -inf);
  EXPECT_EQ(mix->layer_volume(0), 1.0f);
  mix->set_master_volume(nan);
  EXPECT_EQ(mix->master_volume(), 1.0f);
}

TEST(SharedMix, PositionIsFramesOfTheMixerClock) {
  const auto mix = SharedMix::create(std::vector<float>{}, {}, {}, 1.0f);
  mix->set_position_frames(88200);
  EXPECT_EQ(mix->position(), std::chrono::seconds(2));
  // This many frames last millions of years, while signed 64-bit nanoseconds end near 292 years,
  // so a wrapped conversion would fail here.
  mix->set_position_frames(std::numeric_limits<std::uint64_t>::max());
  EXPECT_GT(mix->position(), std::chrono::hours(24 * 365));
}

TEST(SharedMix, MetersGiveWhatWasLastPublished) {
  const auto mix = SharedMix::create(std::vector<float>{1.0f}, {}, {}, 1.0f);
  mix->publish_layer(0, {0.5f, 0.25f});
  mix->publish_master({0.9f, 0.6f});
  EXPECT_EQ(mix->layer_levels(0), (Levels{0.5f, 0.25f}));
  EXPECT_EQ(mix->master_levels(), (Levels{0.9f, 0.6f}));
}

TEST(SharedMix, APlanIsWhatWasLastPublishedWithTheNextEpoch) {
  const auto mix = SharedMix::create(std::vector<float>{}, {}, {}, 1.0f);
  EXPECT_EQ(mix->plan().epoch, 0u);
  EXPECT_EQ(mix->plan().region, std::nullopt);
  mix->publish_plan(10, 20, LoopRegion{5, 30});
  MixPlan plan = mix->plan();
  EXPECT_EQ(plan.epoch, 1u);
  EXPECT_EQ(plan.played, 10u);
  EXPECT_EQ(plan.position, 20u);
  EXPECT_EQ(plan.region, (LoopRegion{5, 30}));
  // A region that ends where it starts is empty and reads back as none, yet the publish still
  // counts as an epoch.
  mix->publish_plan(40, 50, LoopRegion{30, 30});
  plan = mix->plan();
  EXPECT_EQ(plan.epoch, 2u);
  EXPECT_EQ(plan.position, 50u);
  EXPECT_EQ(plan.region, std::nullopt);
}

// The audio side publishes plans while another thread reads them: every plan read
// is one that was published, never the cells of two.
TEST(SharedMix, APlanReadWhileOthersArePublishedIsOneOfThemWhole) {
  constexpr std::uint64_t publishes = 100'000;
  const auto mix = SharedMix::create(std::vector<float>{}, {}, {}, 1.0f);
  std::thread audio([&] {
    // Every cell follows from n, so cells of two plans cannot agree: epoch 7 must come with played
    // 7, position 14 and region 21 to 26.
    for (std::uint64_t n = 1; n <= publishes; ++n) mix->publish_plan(n, 2 * n, LoopRegion{3 * n, 3 * n + 5});
  });
  std::uint64_t wrong = 0;
  std::uint64_t last_epoch = 0;
  // The reader may skip epochs, but the last plan stays readable, so the loop ends.
  while (last_epoch < publishes) {
    const MixPlan plan = mix->plan();
    // Nothing has been published yet, so there is no n to check against.
    if (plan.epoch == 0) continue;
    const std::uint64_t n = plan.epoch;
    // The same epoch may be read twice; only a step backwards is wrong.
    if (plan.epoch < last_epoch || plan.played != n || plan.position != 2 * n ||
        plan.region != LoopRegion{3 * n, 3 * n + 5})
      ++wrong;
    last_epoch = plan.epoch;
  }
  audio.join();
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace ostrel::track::mixer
