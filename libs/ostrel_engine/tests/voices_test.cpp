/*
 * Checks pan gains, seeded note variation, mono-to-stereo mixing and the one-shot and sustained
 * voices built from a sound bank. The first groups call pure functions with fixed numbers, while
 * the mixing tests feed a scripted sample source in place of a synth voice. Tests that need a bank
 * share a fixture, add sounds to its document by name, then ask for a voice and pull samples until
 * it ends or a cap is reached. Failures are compared by exact message text, so rewording an error
 * breaks these tests.
 */
#include "ostrel/track/player/voices.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render_fixture.hpp"
#include "signal_measure.hpp"

namespace ostrel::track::player::voices {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Takes the voice by value, so draining an lvalue leaves the caller's voice at its position. The
// cap of 176400 samples ends the loop even for a voice that never returns an empty sample.
std::vector<float> drain(synth::Voice voice, std::size_t most = 44100 * 4) {
  std::vector<float> out;
  while (out.size() < most) {
    const auto sample = voice.next();
    if (!sample) break;
    out.push_back(*sample);
  }
  return out;
}

TEST(PanGains, ConstantPowerWithPansHeldInRange) {
  struct Case {
    float pan;
    float left;
    float right;
  };
  // Pans beyond -1 and 1 clamp to the ends, and NaN falls back to the centre. A pan of 0.5 maps to
  // the angle (0.5 + 1) * 45 = 67.5 degrees, whose cosine is 0.3827 for the left and sine 0.9239
  // for the right.
  const std::vector<Case> cases = {
      {-1.0f, 1.0f, 0.0f},       {0.0f, 0.70710677f, 0.70710677f}, {1.0f, 0.0f, 1.0f},
      {-7.0f, 1.0f, 0.0f},       {3.0f, 0.0f, 1.0f},               {nan, 0.70710677f, 0.70710677f},
      {0.5f, 0.38268343f, 0.92387953f},
  };
  for (const Case& c : cases) {
    const PanGains gains = pan_gains(c.pan);
    EXPECT_NEAR(gains.left, c.left, 1e-7f) << c.pan;
    EXPECT_NEAR(gains.right, c.right, 1e-7f) << c.pan;
  }
  EXPECT_EQ(pan_gains(0.0f), (PanGains{0.70710677f, 0.70710677f}));
}

TEST(NoteVariation, TheSameSeedGivesTheSameChangeWithinTheSpread) {
  song::Sound sound = testing::tone();
  EXPECT_EQ(note_variation(sound, 1234), (Variation{0.0f, 1.0f}));
  sound.detune = 0.5f;
  sound.vol_jitter = 0.25f;
  const Variation first = note_variation(sound, 1234);
  EXPECT_EQ(note_variation(sound, 1234), first);
  EXPECT_NE(note_variation(sound, 1235), first);
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    // The unsigned product wraps modulo 2^32; because the multiplier is odd, the 200 seeds stay
    // distinct while being scattered over the whole range.
    const Variation v = note_variation(sound, seed * 2654435761u);
    EXPECT_LE(std::fabs(v.pitch_offset), 0.5f);
    EXPECT_LE(std::fabs(v.gain_factor - 1.0f), 0.25f);
  }
  // A spread that is not finite counts as no spread, giving the neutral offset 0 and factor 1.
  sound.detune = std::numeric_limits<float>::infinity();
  sound.vol_jitter = nan;
  EXPECT_EQ(note_variation(sound, 99), (Variation{0.0f, 1.0f}));
}

TEST(NoteVariation, TheSeedCombinesStartPitchAndTheSoundNameHash) {
  // FNV-1a of "a" is 0xE40C292C; 1.0f is 0x3F800000 and turned by 16 becomes 0x00003F80.
  EXPECT_EQ(variation_seed("a", 0.0f, 0.0f), 0xE40C292Cu);
  EXPECT_EQ(variation_seed("a", 1.0f, 0.0f), 0xE40C292Cu ^ 0x3F800000u);
  // Only the third argument is turned, so equal second and third arguments do not cancel out in
  // the XOR.
  EXPECT_EQ(variation_seed("a", 0.0f, 1.0f), 0xE40C292Cu ^ 0x00003F80u);
  EXPECT_EQ(variation_seed("", 0.0f, 0.0f), 0x811C9DC5u);
}

// A finite source with the same `next()` contract as a voice: values in order, then empty for
// good.
struct Counter {
  std::vector<float> values;
  std::size_t index = 0;
  std::optional<float> next() {
    if (index >= values.size()) return std::nullopt;
    return values[index++];
  }
};

TEST(MixMonoIntoStereo, AddsPannedSamplesAndLengthensTheBuffer) {
  std::vector<float> buffer = {1.0f, 1.0f};
  // Frame 3 begins at index 6, so the one-frame buffer grows to five frames, with zeros filling
  // frames 1 and 2. The sample 2.0 lands in frame 4 as 1.0 and 0.5.
  mix_mono_into_stereo(buffer, Counter{{1.0f, 2.0f}}, 3, PanGains{0.5f, 0.25f});
  EXPECT_EQ(buffer, (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.25f, 1.0f, 0.5f}));
  mix_mono_into_stereo(buffer, Counter{{2.0f, 2.0f}}, 0, PanGains{1.0f, 1.0f});
  EXPECT_EQ(buffer[0], 3.0f);
  EXPECT_EQ(buffer[3], 2.0f);
}

TEST(MixMonoIntoStereo, StopsAtTheEndFrameAndSilencesSamplesThatAreNotNumbers) {
  std::vector<float> buffer;
  // The end frame is exclusive: starting at 4 with an end of 4 leaves no room, and the buffer is
  // not even lengthened.
  mix_mono_into_stereo(buffer, Counter{{1.0f, 1.0f}}, 4, PanGains{1.0f, 1.0f}, 4);
  EXPECT_TRUE(buffer.empty());
  // The NaN and the infinity become zeros but still use up frames 0 and 1, so timing is kept. The
  // first 1.0 lands in frame 2 and the second is cut off by the end at 3.
  mix_mono_into_stereo(buffer, Counter{{nan, std::numeric_limits<float>::infinity(), 1.0f, 1.0f}}, 0,
                       PanGains{1.0f, 1.0f}, 3);
  EXPECT_EQ(buffer, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f}));
  // A start at the far end of the frame range writes nothing rather than wrapping.
  mix_mono_into_stereo(buffer, Counter{{1.0f}}, std::numeric_limits<std::uint64_t>::max() - 1, PanGains{1.0f, 1.0f});
  EXPECT_EQ(buffer.size(), 6u);
}

struct VoicesTest : ::testing::Test {
  // Must stay declared before `bank`, which is constructed from its document. Tests add sounds
  // after that, and the bank has to find them.
  testing::SongFixture fixture;
  bank::DocumentBank bank{fixture.document};
};

TEST_F(VoicesTest, OneShotVoicesOfBareWavesNoiseAndRefusedSounds) {
  EXPECT_TRUE(sound_oneshot(bank, "saw", 0.0f, std::chrono::duration<double>(0.1), 0));
  fixture.sound("hiss", testing::noise());
  auto hiss = sound_oneshot(bank, "hiss", 0.0f, std::chrono::duration<double>(0.1), 0);
  ASSERT_TRUE(hiss);
  EXPECT_GT(testing::peak(drain(std::move(*hiss))), 0.1f);

  song::Sound sampled;
  sampled.sample_zones = {{song::SampleSource::file("kick.wav")}};
  fixture.sound("kick", sampled);
  song::Sound sung;
  sung.voice = "female";
  fixture.sound("choir", sung);
  // A sampled sound, a sung one and a missing name all give the same error, so callers cannot tell
  // them apart by message.
  for (const char* name : {"kick", "choir", "nothing"}) {
    auto voice = sound_oneshot(bank, name, 0.0f, std::chrono::duration<double>(0.1), 0);
    ASSERT_FALSE(voice) << name;
    EXPECT_EQ(voice.error().message(), std::string("unknown sound '") + name + "'");
  }
}

TEST_F(VoicesTest, UnknownModulationShapesFailInOrder) {
  song::Sound sound = testing::tone();
  sound.vibrato = {"wobble", 5.0f, 0.5f};
  sound.tremolo = {"flutter", 5.0f, 0.5f};
  fixture.sound("lead", sound);
  auto voice = sound_oneshot(bank, "lead", 0.0f, std::chrono::duration<double>(0.1), 0);
  ASSERT_FALSE(voice);
  EXPECT_EQ(voice.error().message(), "unknown wave 'wobble'");
  // A zero depth skips the shape lookup, so "wobble" no longer fails and the tremolo's error comes
  // through.
  sound.vibrato.depth = 0.0f;
  auto tables = lfo_tables(bank, sound);
  ASSERT_FALSE(tables);
  EXPECT_EQ(tables.error().message(), "unknown wave 'flutter'");
  sound.tremolo = {"", 5.0f, 0.5f};
  tables = lfo_tables(bank, sound);
  ASSERT_TRUE(tables);
  EXPECT_TRUE(tables->vibrato.empty());
  EXPECT_EQ(tables->tremolo.size(), synth::table_size);
}

TEST_F(VoicesTest, WithoutSpreadEverySeedGivesTheSameVoice) {
  fixture.sound("lead", testing::tone("saw"));
  const auto a = sound_oneshot(bank, "lead", 3.0f, std::chrono::duration<double>(0.05), 1);
  const auto b = sound_oneshot(bank, "lead", 3.0f, std::chrono::duration<double>(0.05), 987654);
  ASSERT_TRUE(a && b);
  // Exact equality is intended: without detune or jitter the seed must not alter a single sample.
  EXPECT_EQ(drain(*a), drain(*b));
}

TEST_F(VoicesTest, HeldVoicesSoundAtTheirPitchUntilReleased) {
  struct Case {
    float pitch;
    double hz;
  };
  // Pitch counts semitones from 440 Hz: 0.5 gives 440 * 2^(0.5/12) = 452.89.
  for (const Case& c : std::vector<Case>{{0.0f, 440.0}, {12.0f, 880.0}, {-12.0f, 220.0}, {0.5f, 452.89}}) {
    auto held = sound_sustained(bank, "sine", c.pitch);
    ASSERT_TRUE(held);
    // Bound by reference, so the release below acts on the voice being read.
    auto& [voice, handle] = *held;
    std::vector<float> samples;
    for (int i = 0; i < 32768; ++i) samples.push_back(voice.next().value_or(0.0f));
    EXPECT_NEAR(testing::dominant_frequency(samples), c.hz, c.hz * 0.001) << c.pitch;
    handle.release();
    // The cap turns a voice that ignores its release into a failed check instead of an endless
    // loop.
    std::size_t tail = 0;
    while (voice.next() && tail < 100000) ++tail;
    EXPECT_LT(tail, 100000u);
  }
}

TEST_F(VoicesTest, APitchThatIsNotANumberIsSilent) {
  auto shot = sound_oneshot(bank, "hard_square", nan, std::chrono::duration<double>(0.05), 0);
  ASSERT_TRUE(shot);
  EXPECT_EQ(testing::peak(drain(std::move(*shot))), 0.0f);
  auto held = sound_sustained(bank, "saw", nan);
  ASSERT_TRUE(held);
  std::vector<float> samples;
  // This voice is never released, so a fixed count is read rather than draining it.
  for (int i = 0; i < 2000; ++i) samples.push_back(held->first.next().value_or(0.0f));
  EXPECT_EQ(testing::peak(samples), 0.0f);
}

}  // namespace
}  // namespace ostrel::track::player::voices
