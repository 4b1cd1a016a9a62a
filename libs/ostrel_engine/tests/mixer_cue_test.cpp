// Switching inside the mixer at a frame chosen ahead: a follower cued for a frame of
// the running mixer, the fade of the mix handed over from, and a loop region set
// from outside while the mixer plays.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "mixer_rig.hpp"

namespace ostrel::track::mixer::cue {
namespace {

using testing::constant_frames;
using testing::mix_start;
using testing::MixRig;

// A follower of one constant layer, cued for a frame of the mixer before it.
struct Follower {
  std::unique_ptr<MasterMix> mix;
  // Kept beside the mix so that a test can still arm the cue and read its outcome once the mix has
  // been moved into the channel.
  std::shared_ptr<SharedMix> shared;
};
// The level is constant, so a jump in the output shows the very frame at which the follower came
// in.
Follower cued_follower(float level, std::uint64_t cue_frame, bool armed = true) {
  MixStart start = mix_start(0);
  start.cue_frame = cue_frame;
  auto shared = SharedMix::create(std::vector<float>{1.0f}, {}, {}, 1.0f);
  shared->set_cue_armed(armed);
  std::vector<MixerLayer> layers;
  layers.emplace_back(constant_frames(4000, level, level), std::nullopt, 0);
  // Its own channels are not used: nothing is sent to a follower here.
  auto mix = std::make_unique<MasterMix>(std::move(layers), shared, start, mix_channels().second);
  return {std::move(mix), std::move(shared)};
}

// The first frame whose left sample reaches the level.
std::optional<std::size_t> first_reaching(const std::vector<StereoFrame>& frames, float level) {
  // The tests pick a level between the two mixes: 0.25 is above the outgoing 0.1 alone and below
  // the follower's 0.3, which enters at full level while only the outgoing mix fades.
  for (std::size_t k = 0; k < frames.size(); ++k) {
    if (frames[k].left >= level) return k;
  }
  return std::nullopt;
}

TEST(MixerCue, ACuedFollowerTakesOverAtExactlyItsFrame) {
  for (const std::uint64_t cue : {std::uint64_t{1}, std::uint64_t{1000}, std::uint64_t{2047}}) {
    auto rig = MixRig::over({constant_frames(4000, 0.1f, 0.1f)});
    auto follower = cued_follower(0.3f, cue);
    const auto incoming = follower.shared;
    ASSERT_TRUE(rig.senders.cued.send(std::move(follower.mix)));
    // Runs ten frames past the fade, so that the last frame holds the follower alone and the
    // outgoing mix has already been retired.
    const auto frames = rig.frames(cue + handover_fade_frames + 10);
    EXPECT_EQ(first_reaching(frames, 0.25f), cue);
    for (std::size_t k = 0; k < cue; ++k) ASSERT_EQ(frames[k].left, 0.1f) << cue << " frame " << k;
    // Once the outgoing mix has faded, only the follower sounds.
    EXPECT_EQ(frames.back().left, 0.3f);
    EXPECT_EQ(incoming->cue_outcome(), CueOutcome::Taken);
    // The rig keeps the same mix object across the seam, but that object now answers with the
    // follower's shared state. The rig's own handle still refers to the outgoing one.
    EXPECT_EQ(&rig.mix->shared(), incoming.get());
    EXPECT_EQ(rig.shared->position_frames(), cue) << "the outgoing position stops at the seam";
    EXPECT_EQ(rig.retired.drain(), 1u) << "the outgoing mix goes back to be freed once faded";
  }
}

TEST(MixerCue, TheOutgoingMixFadesOutWithoutAClick) {
  auto rig = MixRig::over({constant_frames(4000, 0.5f, 0.5f)});
  // A silent follower leaves only the fade to be heard. From 0.5 down to 0 in equal steps, no step
  // may exceed 0.5 / handover_fade_frames, with a little room for rounding.
  ASSERT_TRUE(rig.senders.cued.send(cued_follower(0.0f, 500).mix));
  const auto frames = rig.frames(500 + handover_fade_frames + 10);
  float steepest = 0.0f;
  for (std::size_t k = 1; k < frames.size(); ++k) steepest = std::fmax(steepest, std::fabs(frames[k].left - frames[k - 1].left));
  EXPECT_LE(steepest, 0.5f / static_cast<float>(handover_fade_frames) + 1e-6f);
  EXPECT_EQ(frames[500 + handover_fade_frames].left, 0.0f);
  EXPECT_GT(frames[500].left, 0.49f) << "the outgoing mix still sounds at the seam";
}

TEST(MixerCue, ACueThatIsNotArmedAtItsFrameIsRefused) {
  auto rig = MixRig::over({constant_frames(4000, 0.1f, 0.1f)});
  auto follower = cued_follower(0.3f, 1000, false);
  const auto incoming = follower.shared;
  ASSERT_TRUE(rig.senders.cued.send(std::move(follower.mix)));
  // 1001 frames are numbers 0 to 1000, so the cue's own frame is just included and the decision
  // has been made.
  auto frames = rig.frames(1001);
  EXPECT_EQ(incoming->cue_outcome(), CueOutcome::Refused);
  EXPECT_EQ(rig.retired.drain(), 1u);
  // Arming after the refusal must change nothing: the follower has already been retired, and the
  // mix goes on with its first shared state.
  incoming->set_cue_armed(true);
  const auto after = rig.frames(500);
  frames.insert(frames.end(), after.begin(), after.end());
  EXPECT_FALSE(first_reaching(frames, 0.25f)) << "a refused cue never sounds";
  EXPECT_EQ(&rig.mix->shared(), rig.shared.get());
}

TEST(MixerCue, ACueArmedOneFrameBeforeItsFrameIsTaken) {
  auto rig = MixRig::over({constant_frames(4000, 0.1f, 0.1f)});
  auto follower = cued_follower(0.3f, 1000, false);
  const auto incoming = follower.shared;
  ASSERT_TRUE(rig.senders.cued.send(std::move(follower.mix)));
  // These are frames 0 to 998, so the cue is armed before frame 999 is made. Being unarmed when
  // sent does not matter, only whether it is armed when its frame comes.
  auto frames = rig.frames(999);
  incoming->set_cue_armed(true);
  const auto after = rig.frames(10);
  frames.insert(frames.end(), after.begin(), after.end());
  EXPECT_EQ(first_reaching(frames, 0.25f), 1000u);
}

TEST(MixerCue, ACuedFollowerArrivingAfterItsFrameTakesOverAtOnce) {
  auto rig = MixRig::over({constant_frames(4000, 0.1f, 0.1f)});
  rig.frames(1200);
  ASSERT_TRUE(rig.senders.cued.send(cued_follower(0.3f, 1000).mix));
  // The cue's frame passed 200 frames ago, so the very next frame must already hold the follower's
  // 0.3, plus what is left of the fading 0.1.
  EXPECT_GE(rig.frame()->left, 0.3f);
}

TEST(MixerCue, ACueBeforeTheSongsEndTakesOverAndTheEndsFollowerNeverSounds) {
  // The song ends at frame 2000, after the cue at 1000, and the 3000 frames pulled below run well
  // past that end.
  auto rig = MixRig::over({constant_frames(4000, 0.1f, 0.1f)}, mix_start(0, std::nullopt, 2000));
  rig.shared->set_expects_follower(true);
  auto at_end = MixRig::over({constant_frames(4000, 0.7f, 0.7f)});
  ASSERT_TRUE(rig.senders.followers.send(std::move(at_end.mix)));
  ASSERT_TRUE(rig.senders.cued.send(cued_follower(0.3f, 1000).mix));
  const auto frames = rig.frames(3000);
  EXPECT_EQ(first_reaching(frames, 0.25f), 1000u);
  // 0.5 tells the two followers apart: the cued one reaches at most 0.3 + 0.1 = 0.4 during the
  // fade, while the end's would give 0.7.
  EXPECT_FALSE(first_reaching(frames, 0.5f)) << "the end's follower went with the mix it followed";
}

TEST(MixerCue, ALoopRegionSetFromOutsideRepeatsToTheFrameOverTheSongsOwn) {
  // Each frame's left sample is its own frame number.
  std::vector<float> ramp(2 * 4000);
  for (std::size_t k = 0; k < 4000; ++k) ramp[2 * k] = ramp[2 * k + 1] = static_cast<float>(k) * 1e-4f;
  auto rig = MixRig::over({ramp}, mix_start(0, LoopRegion{2000, 3000}));
  // Set before any frame is pulled, and it lies ahead of the song's own region, so playback never
  // gets to 2000 while it holds.
  rig.shared->set_loop_override(LoopRegion{100, 200});
  const auto frames = rig.frames(200 + 10 * 100);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    // The end is exclusive: frame 199 is followed by 100, and k = 250 gives 100 + 50 = 150.
    // Neighbouring frames differ by 1e-4, far more than the tolerance, so a wrap one frame off
    // fails.
    const std::size_t expected = k < 200 ? k : 100 + (k - 200) % 100;
    ASSERT_NEAR(frames[k].left, static_cast<float>(expected) * 1e-4f, 1e-7f) << "frame " << k;
  }
  EXPECT_EQ(rig.shared->wrapped_in(), (LoopRegion{100, 200}));
  // Without it, the song's own region holds again.
  rig.shared->set_loop_override(std::nullopt);
  // Playback resumes near frame 100, so 3000 more frames reach the song's region, wrap once at
  // 3000 and stop near 2100.
  rig.frames(3000);
  EXPECT_GE(rig.mix->position(), 2000u);
  EXPECT_LT(rig.mix->position(), 3000u);
  EXPECT_EQ(rig.shared->wrapped_in(), (LoopRegion{2000, 3000}));
}

TEST(MixerCue, ARegionFromOutsideThatEndsAtItsStartOrFarAwayIsHeldOrNone) {
  auto shared = SharedMix::create(std::vector<float>{1.0f}, {}, {}, 1.0f);
  // A region without length counts as none, whereas one that starts at frame 0 is kept.
  shared->set_loop_override(LoopRegion{300, 300});
  EXPECT_FALSE(shared->loop_override());
  shared->set_loop_override(LoopRegion{0, 5});
  EXPECT_EQ(shared->loop_override(), (LoopRegion{0, 5}));
  // Ends are capped at 0xFFFFFFFF. Both of these exceed it and become equal, which leaves an empty
  // region, and that also clears the {0, 5} set before. In the last case only the end is capped,
  // so the region stays.
  shared->set_loop_override(LoopRegion{1ull << 40, 1ull << 41});
  EXPECT_FALSE(shared->loop_override()) << "both ends held at the same frame";
  shared->set_loop_override(LoopRegion{7, 1ull << 40});
  EXPECT_EQ(shared->loop_override(), (LoopRegion{7, 0xFFFFFFFFull}));
}

}  // namespace
}  // namespace ostrel::track::mixer::cue
