// Sample profiles: pitch and level per analysis frame of a decoded file, the
// decimation, hop and frame count for each rate and length, and the silence rules.

#include <gtest/gtest.h>

#include <random>

#include "hum_signals.hpp"
#include "tavrin/sample_profile.hpp"

namespace tavrin::test {
namespace {

using sample_profile::average_chunks;
using sample_profile::detect_semitone;
using sample_profile::normalized_square_difference;

// Frames whose 512-sample window lies wholly inside a signal of `seconds` at 44100 Hz.
std::size_t full_frames(const SampleProfile& profile, double seconds) {
  // A quarter of 44100 Hz is 11025 Hz, so 2 s become 22050 analysis samples. Frame 97 ends at
  // 21852 and fits, while frame 98 would end at 22072, which leaves 98 full frames.
  const double analysed = seconds * 11025.0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < profile.frames.size(); ++k) {
    if (static_cast<double>(k) * 220.0 + 512.0 <= analysed) ++count;
  }
  return count;
}

// Semitones count from 440 Hz, so half the frequency is -12 and a quarter of it -24.
TEST(SampleProfile, EveryFullFrameOfASineCarriesItsPitchAtFullLevel) {
  for (const auto& [frequency, semitone] : {std::pair{440.0, 0.0f}, std::pair{220.0, -12.0f}, std::pair{110.0, -24.0f}}) {
    const SampleProfile profile = SampleProfile::analyze(sine_wave(frequency, 2.0, 44100), 1, 44100);
    const std::size_t full = full_frames(profile, 2.0);
    ASSERT_GT(full, 90u);
    for (std::size_t k = 0; k < full; ++k) {
      const ProfileFrame& frame = profile.frames[k];
      ASSERT_TRUE(frame.voiced) << frequency << " Hz, frame " << k;
      EXPECT_NEAR(frame.semitone, semitone, 0.1) << frequency << " Hz, frame " << k;
      EXPECT_NEAR(frame.level, 1.0f, 0.02f);
    }
    // The last frames run past the end: a level, but no pitch search.
    for (std::size_t k = full; k < profile.frames.size(); ++k) {
      EXPECT_FALSE(profile.frames[k].voiced) << k;
      // Frame 100 starts at sample 22000 with 50 samples left. Counting the missing 462 as zeros
      // would pull its RMS to about 0.31 of the full level, so the level has to come from the
      // samples present.
      EXPECT_GT(profile.frames[k].level, 0.5f) << k;
    }
  }
}

TEST(SampleProfile, SilenceHasNoLevelAndNoPitch) {
  const SampleProfile profile = SampleProfile::analyze(std::vector<float>(44100, 0.0f), 1, 44100);
  ASSERT_EQ(profile.frames.size(), 51u);
  // The loudest level here is 0. Dividing by it would give NaN, which equals nothing and would
  // fail this comparison.
  for (const ProfileFrame& frame : profile.frames) EXPECT_EQ(frame, (ProfileFrame{false, 0.0f, 0.0f}));
}

TEST(SampleProfile, QuietFramesAreUnvoicedUnderAShareOfTheLoudestOrAnAbsoluteFloor) {
  std::vector<float> loud_then_quiet = sine_wave(440, 1.0, 44100, 0.5f);
  const auto tail = sine_wave(440, 1.0, 44100, 0.02f);  // 4 % of the loudest
  loud_then_quiet.insert(loud_then_quiet.end(), tail.begin(), tail.end());
  const SampleProfile profile = SampleProfile::analyze(loud_then_quiet, 1, 44100);
  EXPECT_TRUE(profile.frames.at(10).voiced);
  // Frame 70 starts at sample 15400, past the change at 11025, so it holds just the tail. Its RMS
  // of about 0.014 clears the absolute floor; the share of the loudest is what silences it.
  EXPECT_FALSE(profile.frames.at(70).voiced);
  EXPECT_NEAR(profile.frames.at(70).level, 0.04f, 0.002f);

  // Loudest of all yet under 0.003 RMS: nothing is voiced.
  const SampleProfile whisper = SampleProfile::analyze(sine_wave(440, 1.0, 44100, 0.004f), 1, 44100);
  for (const ProfileFrame& frame : whisper.frames) EXPECT_FALSE(frame.voiced);
  // The level is relative to the loudest frame, so it still reads 1 where the floor denies a
  // pitch.
  EXPECT_NEAR(whisper.frames.at(10).level, 1.0f, 0.02f);
}

TEST(SampleProfile, SamplesThatAreNotNumbersMakeSilentFramesAndLeaveTheOthers) {
  std::vector<float> signal = sine_wave(440, 1.0, 44100, 0.5f);
  // Four file samples make one analysis sample and a hop is 220 of those, so this is the first
  // sample of frame 20. Frames 18 and 19 overlap it too and are not asserted.
  signal[4 * 220 * 20] = std::numeric_limits<float>::quiet_NaN();
  signal[4 * 220 * 30] = std::numeric_limits<float>::infinity();
  const SampleProfile profile = SampleProfile::analyze(signal, 1, 44100);
  for (const std::size_t k : {20u, 30u}) {
    EXPECT_EQ(profile.frames.at(k), (ProfileFrame{false, 0.0f, 0.0f})) << k;
  }
  EXPECT_TRUE(profile.frames.at(10).voiced);
  // An infinite or NaN maximum would spoil this level as well, so the broken frames must stay out
  // of the search for the loudest.
  EXPECT_NEAR(profile.frames.at(10).level, 1.0f, 0.02f);
}

TEST(SampleProfile, AStereoFileOfEqualChannelsProfilesAsItsLeftChannel) {
  const std::vector<float> left = sung_vowel(196.0, 1.5, 48000);
  EXPECT_EQ(SampleProfile::analyze(stereo_of(left), 2, 48000), SampleProfile::analyze(left, 1, 48000));
}

TEST(SampleProfile, RatesAndLengthsGiveTheirDecimationHopAndFrameCount) {
  struct Case {
    std::uint32_t rate;
    double seconds;
    std::size_t frames;
    float step;
  };
  // For 60 s, 2646000 samples decimate to 661500; 661500 / 1536 rounds down to a hop of 430, and
  // 661500 / 430 = 1538.4 rounds up to 1539 frames.
  const Case cases[] = {
      {44100, 10.0, 502, 4.0f * 220.0f / 44100.0f},    // 110250 analysis samples, hop 220
      {48000, 1.0, 50, 4.0f * 240.0f / 48000.0f},      // decimated by 4 to 12000 Hz
      {22050, 1.0, 51, 2.0f * 220.0f / 22050.0f},      // by 2
      {8000, 1.0, 50, 160.0f / 8000.0f},               // not decimated
      {44100, 60.0, 1539, 4.0f * 430.0f / 44100.0f},   // a longer hop keeps the count near 1536
  };
  for (const auto& [rate, seconds, frames, step] : cases) {
    const SampleProfile profile = SampleProfile::analyze(std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.1f), 1, rate);
    EXPECT_EQ(profile.frames.size(), frames) << rate << " Hz, " << seconds << " s";
    EXPECT_FLOAT_EQ(profile.step, step) << rate << " Hz, " << seconds << " s";
  }
}

TEST(SampleProfile, NothingToAnalyseGivesNoFrames) {
  EXPECT_EQ(SampleProfile::analyze({}, 2, 44100), (SampleProfile{{}, 4.0f * 220.0f / 44100.0f}));
  // A rate of 0 never divides: no frames and no step.
  EXPECT_EQ(SampleProfile::analyze(sine_wave(440, 1.0, 44100), 1, 0), SampleProfile{});
}

TEST(SampleProfileParts, ChunksAverageTheirSamplesAndTheLastShorterOneItsOwn) {
  const std::vector<float> samples{1, 2, 3, 4, 5};
  // The leftover 5 is divided by its own count of 1, not by 2. A chunk size of 0 returns the input
  // as it is, and 9 exceeds the input, so one mean of 15 / 5 comes out.
  EXPECT_EQ(average_chunks(samples, 2), (std::vector<float>{1.5f, 3.5f, 5.0f}));
  EXPECT_EQ(average_chunks(samples, 0), samples);
  EXPECT_EQ(average_chunks(samples, 9), (std::vector<float>{3.0f}));
  EXPECT_TRUE(average_chunks({}, 3).empty());
}

TEST(SampleProfileParts, TheNormalisedSquareDifferenceOfKnownSignals) {
  const std::vector<float> signal{1, 0, -1, 0};
  // At lag 2 the overlapping pairs are (1, -1) and (0, 0): twice their products, -2, over their
  // summed squares, 2, gives -1.
  EXPECT_FLOAT_EQ(normalized_square_difference(signal, 2), -1.0f);
  EXPECT_FLOAT_EQ(normalized_square_difference(signal, 0), 1.0f);
  // A lag as long as the signal leaves no pairs, and a silent signal has no energy to divide by;
  // both give 0.
  EXPECT_EQ(normalized_square_difference(signal, 4), 0.0f);
  EXPECT_EQ(normalized_square_difference(std::vector<float>(8, 0.0f), 1), 0.0f);
  const auto sine = sine_wave(441.0, 0.05, 11025);  // a period of 25 samples
  EXPECT_NEAR(normalized_square_difference(sine, 25), 1.0f, 1e-3f);
}

TEST(SampleProfileParts, PitchesOutsideTheSearchOrWithoutAClearPeakHaveNone) {
  const auto a4 = sine_wave(440, 512.0 / 11025, 11025);
  const auto too_low = sine_wave(50, 512.0 / 11025, 11025);
  // The length is worked out in floating point and could round down to 511, so it is checked
  // before the pitch is.
  ASSERT_EQ(a4.size(), 512u);
  EXPECT_NEAR(detect_semitone(a4, 11025.0f).value_or(99), 0.0f, 0.1f);
  EXPECT_FALSE(detect_semitone(too_low, 11025.0f));
  std::vector<float> noise(512);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> level(-1.0f, 1.0f);
  for (float& sample : noise) sample = level(random);
  EXPECT_FALSE(detect_semitone(noise, 11025.0f));
}

}  // namespace
}  // namespace tavrin::test
