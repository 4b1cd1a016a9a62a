/*
 * Exercises the voices that read mono samples at a given rate, plain or with a sustained loop,
 * along with the choice of clip frames and of the sample zone for a pitch. A voice is made with
 * its length in output samples already settled, then pulled one sample at a time until it returns
 * nothing. The source is a ramp whose values are its own frame numbers, so an output shows
 * directly which position was read and how two positions were blended. A looped request gives
 * either a looped or a plain voice, depending on whether the loop can be used.
 */
#include "ostrel/track/player/resample.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "wav_writer.hpp"

namespace {

using ostrel::song::CurveShape;
using ostrel::song::WavePoint;
using namespace ostrel::track::player::resample;

// Frame i holds the value i, so each output tells the source position it read.
SharedSamples positions(std::size_t frames) {
  return std::make_shared<const std::vector<float>>(ostrel::testing::ramp(frames, 1.0f));
}

// A single point of value 1 holds the gain at 1 for the whole voice, so outputs are the bare
// source values.
const std::vector<WavePoint> unity{{0.0f, 1.0f, CurveShape::linear()}};

// Takes the voice by value, so the caller's copy is not advanced and its fields can still be
// examined afterwards. The voice must end by itself, or this would collect samples without limit.
template <class Voice>
std::vector<float> drain(Voice voice) {
  std::vector<float> out;
  while (const auto sample = voice.next()) out.push_back(*sample);
  return out;
}

TEST(Resample, AtRateTwoReadsEveryOtherFrame) {
  const auto out = drain(resample_with_volume(positions(100), 0, 100, 2.0f, 1.0f, unity));
  ASSERT_EQ(out.size(), 50u);
  for (std::size_t n = 0; n < out.size(); ++n) ASSERT_EQ(out[n], 2.0f * static_cast<float>(n));
}

// Output 11 reads position 5.5, halfway between frames 5 and 6. Output 199 would read 99.5, but
// there is no frame 100 to blend with, so frame 99 is held.
TEST(Resample, AtRateOneHalfInterpolatesAndHoldsTheLastFrame) {
  const auto out = drain(resample_with_volume(positions(100), 0, 100, 0.5f, 1.0f, unity));
  ASSERT_EQ(out.size(), 200u);
  EXPECT_EQ(out[10], 5.0f);
  EXPECT_EQ(out[11], 5.5f);
  EXPECT_EQ(out[197], 98.5f);
  EXPECT_EQ(out[198], 99.0f);
  EXPECT_EQ(out[199], 99.0f);
}

// The curve stretches over the whole voice of 40 samples, not over the source. Output 20 reads
// frame 40 at half gain and half volume: 40 * 0.5 * 0.5 = 10.
TEST(Resample, PlaysFromTheOffsetThroughGainCurveAndVolume) {
  const std::vector<WavePoint> fade_in{{0.0f, 0.0f, CurveShape::linear()}, {1.0f, 1.0f, CurveShape::linear()}};
  const auto out = drain(resample_with_volume(positions(100), 20, 40, 1.0f, 0.5f, fade_in));
  ASSERT_EQ(out.size(), 40u);
  for (std::size_t n = 0; n < out.size(); ++n) {
    ASSERT_FLOAT_EQ(out[n], (20.0f + static_cast<float>(n)) * (static_cast<float>(n) / 40.0f) * 0.5f);
  }
}

// Three frames at rate 8 make less than one output, yet the first frame is still played.
TEST(Resample, GivesAtLeastOneSampleOfANonEmptyRange) {
  const auto out = drain(resample_with_volume(positions(3), 0, 3, 8.0f, 1.0f, unity));
  EXPECT_EQ(out, std::vector<float>{0.0f});
}

struct SilentCase {
  std::size_t offset;
  std::size_t length;
  float rate;
};

class SilentResample : public ::testing::TestWithParam<SilentCase> {};

// An empty range, an offset at or past the end, and a rate that is zero, negative, NaN or infinite
// must all give a count of 0 when the voice is made, before a sample is pulled.
TEST_P(SilentResample, ProducesNothing) {
  const auto [offset, length, rate] = GetParam();
  const Resample voice = resample_with_volume(positions(100), offset, length, rate, 1.0f, unity);
  EXPECT_EQ(voice.count, 0u);
  EXPECT_TRUE(drain(voice).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentResample,
                         ::testing::Values(SilentCase{0, 0, 1.0f}, SilentCase{0, 100, 0.0f}, SilentCase{0, 100, -1.0f},
                                           SilentCase{0, 100, std::numeric_limits<float>::quiet_NaN()},
                                           SilentCase{0, 100, std::numeric_limits<float>::infinity()},
                                           SilentCase{100, 10, 1.0f}, SilentCase{500, 10, 1.0f}));

// Only frames 90 to 99 exist, so a requested length of 50 shrinks to 10 instead of reading past
// the samples.
TEST(Resample, CutsARangePastTheSamplesToThem) {
  const Resample voice = resample_with_volume(positions(100), 90, 50, 1.0f, 1.0f, unity);
  EXPECT_EQ(voice.length, 10u);
  const auto out = drain(voice);
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(out.back(), 99.0f);
}

TEST(Resample, PlaysNothingWithoutSamples) {
  EXPECT_EQ(resample_with_volume(nullptr, 0, 100, 1.0f, 1.0f, unity).count, 0u);
}

// 100 frames at this rate would need about 1e32 outputs, more than a 64-bit count can hold, so the
// count is capped.
TEST(Resample, EndsAVoiceOfANearZeroRateAtTheLongestVoice) {
  EXPECT_EQ(resample_with_volume(positions(100), 0, 100, 1e-30f, 1.0f, unity).count, max_voice_samples);
}

struct CrossfadeCase {
  std::size_t start;
  std::size_t end;
  double crossfade;
};

class LoopCrossfade : public ::testing::TestWithParam<CrossfadeCase> {};

// The smallest of three limits wins: half of the loop 1000 to 1100 is 50, a loop starting at 10
// has only 10 frames before it to fade into, and a loop of 5000 frames stops at 220.
TEST_P(LoopCrossfade, IsHalfTheLoopAtMost220FramesAndNoMoreThanTheLoopStart) {
  const auto [start, end, crossfade] = GetParam();
  const Resampled voice = resample_looped_with_volume(positions(20000), 0, 20000, 1.0f, 1.0f, unity, {start, end}, 0);
  const auto* looped = std::get_if<LoopedResample>(&voice.voice);
  ASSERT_NE(looped, nullptr);
  EXPECT_EQ(looped->crossfade, crossfade);
  EXPECT_EQ(looped->loop_length, static_cast<double>(end - start));
  // The release fade is held to at least one frame, even where the cross-fade is shorter.
  EXPECT_EQ(looped->release_fade, std::max(1.0, crossfade));
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopCrossfade,
                         ::testing::Values(CrossfadeCase{1000, 1100, 50.0}, CrossfadeCase{10, 200, 10.0},
                                           CrossfadeCase{5000, 10000, 220.0}));

// Nothing lies before frame 0 to fade into, so the loop start moves forward by the length of the
// fade, and the skipped frames serve as the lead-in.
TEST(LoopedResample, ALoopFromTheFirstFrameIsCrossFadedToo) {
  const std::size_t frames = 20000;
  const std::size_t end = 900;
  const Resampled voice = resample_looped_with_volume(positions(frames), 0, frames, 1.0f, 1.0f, unity, {0, end}, 5000);
  const auto& looped = std::get<LoopedResample>(voice.voice);
  EXPECT_EQ(looped.crossfade, 220.0);
  EXPECT_EQ(looped.loop_start, 220u);
  // A ramp jumps by the whole loop at an unfaded seam; faded, no step is much
  // larger than the ramp's own, and the sustained part stays within the loop.
  const auto out = drain(voice);
  double largest_step = 0.0;
  for (std::size_t n = 1; n < 5000; ++n) {
    largest_step = std::max(largest_step, static_cast<double>(std::abs(out[n] - out[n - 1])));
    ASSERT_LT(out[n], static_cast<float>(end)) << n;
  }
  // The shortened loop is 680 frames, faded over 220, so the output moves by 1 - 680 / 220 per
  // sample, about -2.1. Without the fade the seam would be a jump of hundreds.
  EXPECT_LT(largest_step, 5.0);
  // A short loop from the first frame fades over a third of itself.
  const Resampled short_loop = resample_looped_with_volume(positions(frames), 0, frames, 1.0f, 1.0f, unity, {0, 90}, 500);
  // Moving the start from 0 to 30 leaves a loop of 60 frames, of which 30 is again half.
  EXPECT_EQ(std::get<LoopedResample>(short_loop.voice).crossfade, 30.0);
}

struct UnusableLoop {
  std::size_t start;
  std::size_t end;
};

class PlainFallback : public ::testing::TestWithParam<UnusableLoop> {};

// A loop that ends past the samples, is empty or runs backwards is ignored together with its
// sustain of 500, and the sample plays once from start to end.
TEST_P(PlainFallback, PlaysThePlainVoiceWhenTheLoopDoesNotFit) {
  const auto [start, end] = GetParam();
  const Resampled voice = resample_looped_with_volume(positions(2000), 0, 2000, 1.0f, 1.0f, unity, {start, end}, 500);
  ASSERT_TRUE(std::holds_alternative<Resample>(voice.voice));
  EXPECT_EQ(drain(voice), drain(resample_with_volume(positions(2000), 0, 2000, 1.0f, 1.0f, unity)));
}

INSTANTIATE_TEST_SUITE_P(Loops, PlainFallback,
                         ::testing::Values(UnusableLoop{1000, 2001}, UnusableLoop{1100, 1100},
                                           UnusableLoop{1200, 1100}));

TEST(LoopedResample, WithoutRateOrSamplesIsASilentPlainVoice) {
  const Resampled voice = resample_looped_with_volume(positions(2000), 0, 2000, 0.0f, 1.0f, unity, {10, 100}, 500);
  ASSERT_TRUE(std::holds_alternative<Resample>(voice.voice));
  EXPECT_TRUE(drain(voice).empty());
}

// The release starts at position 0 with no fade in progress, so the voice runs straight through
// the loop region without wrapping and matches the plain voice.
TEST(LoopedResample, WithSustainZeroStartsInTheReleaseAndPlaysTheSampleOnce) {
  const Resampled voice = resample_looped_with_volume(positions(2000), 0, 2000, 1.5f, 0.8f, unity, {1000, 1100}, 0);
  const auto& looped = std::get<LoopedResample>(voice.voice);
  EXPECT_EQ(looped.release_position, 0.0);
  EXPECT_EQ(looped.release_weight, 0.0);
  const auto out = drain(voice);
  const auto once = drain(resample_with_volume(positions(2000), 0, 2000, 1.5f, 0.8f, unity));
  ASSERT_EQ(out.size(), once.size());
  for (std::size_t n = 0; n < out.size(); ++n) ASSERT_FLOAT_EQ(out[n], once[n]) << n;
}

// The fade covers the last 50 frames of the loop, with a weight of (position - 1050) / 50 for the
// frame one loop length earlier. Position 1099 has weight 0.98: 1099 * 0.02 + 999 * 0.98 = 1001.
TEST(LoopedResample, CrossFadesIntoTheMaterialBeforeTheLoopAndWrapsWhileSustained) {
  const auto out = drain(resample_looped_with_volume(positions(2000), 0, 2000, 1.0f, 1.0f, unity, {1000, 1100}, 1500));
  ASSERT_EQ(out.size(), 2500u);         // 1500 sustained, then the 1000 frames from the loop start to the end
  EXPECT_EQ(out[1049], 1049.0f);        // before the seam fade
  EXPECT_FLOAT_EQ(out[1075], 1025.0f);  // halfway: 1075 faded half into 975
  EXPECT_FLOAT_EQ(out[1099], 1001.0f);  // almost wholly the material before the loop start
  EXPECT_EQ(out[1100], 1000.0f);        // wrapped back to the loop start
  EXPECT_FLOAT_EQ(out[1175], 1025.0f);  // the next pass fades alike
  EXPECT_EQ(out[1500], 1000.0f);        // released at the folded position, no fade running
  EXPECT_EQ(out[2499], 1999.0f);        // then on past the loop to the end of the sample
}

// At position 1075 the seam fade has weight 0.5. Cutting it off there would make a click, so the
// weight goes on falling to 0 over the 50 frames of the release fade while the position moves on
// past the loop.
TEST(LoopedResample, AReleaseInsideTheSeamFadeDiesAwayOverTheReleaseFade) {
  const Resampled voice = resample_looped_with_volume(positions(2000), 0, 2000, 1.0f, 1.0f, unity, {1000, 1100}, 1075);
  const auto& looped = std::get<LoopedResample>(voice.voice);
  EXPECT_EQ(looped.release_position, 1075.0);
  EXPECT_EQ(looped.release_weight, 0.5);
  // 1075 sustained samples, then the 925 frames from 1075 to the end.
  EXPECT_EQ(looped.count, 1075u + 925u);
  const auto out = drain(voice);
  EXPECT_FLOAT_EQ(out[1075], 1025.0f);       // the seam fade goes on at the weight it had
  EXPECT_FLOAT_EQ(out[1075 + 25], 1075.0f);  // 1100 with a quarter of 1000
  EXPECT_EQ(out[1075 + 50], 1125.0f);        // the fade has died away
}

// The gain curve covers sustain and release together, 2500 samples. Output 2000 is 500 samples
// after the release at position 1000, so it reads 1500, and 1500 * 0.2 * 0.5 = 150.
TEST(LoopedResample, ScalesByGainCurveOverTheWholeVoiceAndVolume) {
  const std::vector<WavePoint> fade_out{{0.0f, 1.0f, CurveShape::linear()}, {1.0f, 0.0f, CurveShape::linear()}};
  const auto out =
      drain(resample_looped_with_volume(positions(2000), 0, 2000, 1.0f, 0.5f, fade_out, {1000, 1100}, 1500));
  ASSERT_EQ(out.size(), 2500u);
  EXPECT_FLOAT_EQ(out[500], 500.0f * (1.0f - 500.0f / 2500.0f) * 0.5f);
  EXPECT_FLOAT_EQ(out[2000], 1500.0f * (1.0f - 2000.0f / 2500.0f) * 0.5f);
}

// Loop points count from the offset, so 1000 to 1100 means source frames 2000 to 2100, and output
// 1100 wraps back to 2000.
TEST(LoopedResample, LoopsRelativeToTheOffset) {
  const auto out =
      drain(resample_looped_with_volume(positions(3000), 1000, 2000, 1.0f, 1.0f, unity, {1000, 1100}, 1500));
  EXPECT_EQ(out[0], 1000.0f);
  EXPECT_EQ(out[1100], 2000.0f);
}

// Adding the release to the largest possible sustain would wrap round to a small count, so the sum
// has to be limited to the longest voice.
TEST(LoopedResample, EndsAnEndlessSustainAtTheLongestVoice) {
  const Resampled voice = resample_looped_with_volume(positions(2000), 0, 2000, 1.0f, 1.0f, unity, {1000, 1100},
                                                      std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(std::get<LoopedResample>(voice.voice).count, max_voice_samples);
}

// Clip times are seconds at 44100 frames each. A start past the sample is held at its length, and
// a negative or NaN start becomes 0, so the offset is never out of range.
TEST(ClipOffset, IsTheClipStartFrameWithinTheSample) {
  EXPECT_EQ(clip_offset(44100, std::nullopt), 0u);
  EXPECT_EQ(clip_offset(44100, ostrel::song::ClipWindow{0.5f, std::nullopt}), 22050u);
  EXPECT_EQ(clip_offset(44100, ostrel::song::ClipWindow{1.5f, std::nullopt}), 44100u);
  EXPECT_EQ(clip_offset(44100, ostrel::song::ClipWindow{-1.0f, std::nullopt}), 0u);
  EXPECT_EQ(clip_offset(44100, ostrel::song::ClipWindow{std::numeric_limits<float>::quiet_NaN(), std::nullopt}), 0u);
}

struct ClipCase {
  float start;
  std::optional<float> end;
  std::size_t first;
  std::size_t frames;
};

class Clipped : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clipped, SelectsTheFramesOfTheClip) {
  const auto [start, end, first, frames] = GetParam();
  const std::vector<float> samples(44100, 0.5f);
  const auto range = clipped(samples, ostrel::song::ClipWindow{start, end});
  EXPECT_EQ(range.size(), frames);
  // The range is a view into the samples, not a copy, so its distance from the first sample is the
  // start frame. An empty range must also point there.
  EXPECT_EQ(static_cast<std::size_t>(range.data() - samples.data()), first);
}

// An end before the start gives no frames rather than a negative length, and an end past the
// sample, even an infinite one, is cut to the sample's last frame.
INSTANTIATE_TEST_SUITE_P(Clips, Clipped,
                         ::testing::Values(ClipCase{1.5f, std::nullopt, 44100, 0}, ClipCase{0.5f, 0.25f, 22050, 0},
                                           ClipCase{0.5f, 0.75f, 22050, 11025},
                                           ClipCase{0.25f, std::nullopt, 11025, 33075}, ClipCase{0.0f, 5.0f, 0, 44100},
                                           ClipCase{0.5f, std::numeric_limits<float>::infinity(), 22050, 22050}));

TEST(Clipped, IsTheWholeSampleWithoutAClip) {
  const std::vector<float> samples(300, 0.5f);
  EXPECT_EQ(clipped(samples, std::nullopt).size(), 300u);
}

using ostrel::song::SampleSource;
using ostrel::song::SampleZone;

SampleZone zone(std::string name, float low, float high) { return {SampleSource::named(std::move(name)), low, high}; }
// Gives no bounds, so the zone's default range applies, which takes in pitches as far apart as 5
// and -100 in the cases below.
SampleZone everywhere(std::string name) { return {SampleSource::named(std::move(name))}; }

struct ZoneCase {
  std::vector<SampleZone> zones;
  float pitch;
  std::string chosen;
};

class SelectZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(SelectZone, ChoosesTheHoldingOrTheNearestZone) {
  const auto& [zones, pitch, chosen] = GetParam();
  const SampleZone* selected = select_zone(zones, pitch);
  // Stops here if no zone was chosen, since the next line reads through the pointer.
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->source.value, chosen);
}

// The gap between 11 and 12 belongs to neither zone, which is what the fractional pitches test.
const std::vector<SampleZone> two_octaves{zone("low", 0, 11), zone("high", 12, 23)};

// The first zone in the list that holds the pitch wins, even over a narrower one after it.
// Otherwise the nearest does: 11.75 is 0.75 from low and 0.25 from high. A NaN pitch falls back to
// the first zone, while a zone with a NaN bound loses to a proper one that is 10 steps away.
INSTANTIATE_TEST_SUITE_P(
    Zones, SelectZone,
    ::testing::Values(
        ZoneCase{two_octaves, 30.0f, "high"}, ZoneCase{two_octaves, -5.0f, "low"}, ZoneCase{two_octaves, 11.0f, "low"},
        ZoneCase{two_octaves, 12.0f, "high"}, ZoneCase{two_octaves, 11.5f, "low"},  // equally near both: the earlier
        ZoneCase{two_octaves, 11.75f, "high"}, ZoneCase{{everywhere("all"), zone("one", 5, 5)}, 5.0f, "all"},
        ZoneCase{{everywhere("all"), zone("one", 5, 5)}, -100.0f, "all"},
        ZoneCase{{zone("a", 0, 3), zone("b", 0, 5)}, 2.0f, "a"},
        ZoneCase{two_octaves, std::numeric_limits<float>::quiet_NaN(), "low"},
        ZoneCase{{zone("broken", std::numeric_limits<float>::quiet_NaN(), 1), zone("ok", 10, 12)}, 0.0f, "ok"}));

// Callers get a null pointer here, the one case shown in which there is no zone to return.
TEST(SelectZone, IsNoneForNoZones) { EXPECT_EQ(select_zone({}, 3.0f), nullptr); }

}  // namespace
