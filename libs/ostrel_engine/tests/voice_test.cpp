/*
 * Renders short synth voices one sample at a time and measures what comes out: length, pitch,
 * level, envelope and the effects on top. Most tests build a Sound with plain(), change a field or
 * two, pull samples and compare a peak, an RMS or a count of zero crossings with a value worked
 * out by hand. A voice carries its position along, so successive pulls walk through one note and
 * envelope() tells the level where it stands. Wave tables are attached to a voice separately from
 * its sound, and several tests leave them out on purpose. Held voices come with a handle, and
 * their tails begin once it is released.
 */
#include "ostrel/synth/voice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <set>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "ostrel/waveform.hpp"
#include "voice_tables.hpp"

namespace ostrel::synth {
namespace {

using seconds = std::chrono::duration<double>;
using song::CurveShape;
using song::EnvelopeStage;
using song::Harmonic;
using song::Sound;
using song::WavePoint;

using namespace voice_tests;

// A time in the test as a sample count, rounded to the nearest sample.
std::size_t frames(double time) { return static_cast<std::size_t>(std::lround(time * rate)); }

// One harmonic of the named wave at full weight, no envelope, volume 1.
Sound plain(std::string_view wave = "sine") {
  Sound sound;
  sound.harmonics.push_back(Harmonic{std::string(wave), 1.0f, 1.0f, 0.0f});
  return sound;
}

// Attaches one table for each harmonic but no LFO tables; tests of vibrato and tremolo add those
// themselves.
Voice voice_of(const Sound& sound, float frequency, double length) {
  return Voice(sound, frequency, seconds(length)).with_tables(tables_of(sound));
}

// Every sample up to the end, or up to `limit` samples.
std::vector<float> pull(Voice& voice, std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  // The limit counts this call's samples, and the voice stays where the call stopped. A later pull
  // continues from there, which the envelope tests rely on.
  std::vector<float> out;
  while (out.size() < limit) {
    const auto sample = voice.next();
    if (!sample) break;
    out.push_back(*sample);
  }
  return out;
}

std::vector<float> render(const Sound& sound, float frequency, double length) {
  Voice voice = voice_of(sound, frequency, length);
  return pull(voice);
}

// Times are in seconds from the start of `samples` and are cut to its end, so a part beyond it is
// shorter or empty. `from` must not exceed `to`, and the result points into `samples`, which must
// outlive it.
std::span<const float> window(const std::vector<float>& samples, double from, double to) {
  const std::size_t first = std::min(frames(from), samples.size());
  const std::size_t last = std::min(frames(to), samples.size());
  return std::span<const float>(samples).subspan(first, last - first);
}

// std::max keeps `top` when a sample is NaN, so a NaN does not show here; all_finite() is the
// check for that.
float peak(std::span<const float> samples) {
  float top = 0.0f;
  for (float s : samples) top = std::max(top, std::abs(s));
  return top;
}

double rms(std::span<const float> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Rising zero crossings per second: the pitch of a plain wave.
double pitch(std::span<const float> samples) {
  // One crossing more or less shifts the result by rate / size: 10 Hz over 0.1 s and 1 Hz over a
  // second. The tolerances in the pitch tests follow from this. The samples must not be empty.
  std::size_t rising = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++rising;
  }
  return static_cast<double>(rising) * rate / static_cast<double>(samples.size());
}

bool all_finite(std::span<const float> samples) {
  return std::ranges::all_of(samples, [](float s) { return std::isfinite(s); });
}

TEST(VoiceLength, AOneShotVoiceLastsItsNotePlusItsRelease) {
  struct Case {
    double length;
    float release;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {0.5, 0.0f, 22050}, {0.5, 0.1f, 22050 + 4410}, {0.0, 0.2f, 8820}, {0.0, 0.0f, 0},
      {1.0 / 44100.0 * 10.5, 0.0f, 10},
  };
  for (const Case& c : cases) {
    Sound sound = plain();
    sound.release = EnvelopeStage{c.release, CurveShape::linear()};
    Voice voice = voice_of(sound, 440.0f, c.length);
    const auto total = voice.total_duration();
    ASSERT_TRUE(total.has_value());
    EXPECT_NEAR(total->count(), static_cast<double>(c.expected) / rate, 1e-9) << c.length;
    EXPECT_EQ(pull(voice).size(), c.expected) << c.length << " " << c.release;
    // Asks once more after the end, since a caller may do so.
    EXPECT_FALSE(voice.next().has_value()) << "an ended voice stays ended";
  }
}

TEST(VoiceLength, DurationsConvertBySaturatingTruncation) {
  struct Case {
    seconds length;
    std::uint64_t expected;
  };
  const std::vector<Case> cases = {
      {std::chrono::milliseconds(1), 44},
      {std::chrono::nanoseconds(1'500'000'000), 66150},
      {seconds(-3.0), 0},
      {seconds(std::numeric_limits<double>::quiet_NaN()), 0},
      {seconds(1e300), endless_samples},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Voice(plain(), 440.0f, c.length).note_samples(), c.expected) << c.length.count();
  }
  Sound sound = plain();
  sound.attack.seconds = 0.01f;
  sound.decay.seconds = -1.0f;
  // An endless release added to a note of 44100 samples must stay at endless_samples; a plain sum
  // could wrap to a short total.
  sound.release.seconds = std::numeric_limits<float>::infinity();
  sound.filter_envelope.seconds = 0.5f;
  const Voice voice(sound, 440.0f, seconds(1.0));
  EXPECT_EQ(voice.attack_samples(), 441u);
  EXPECT_EQ(voice.decay_samples(), 0u);
  EXPECT_EQ(voice.release_samples(), endless_samples);
  EXPECT_EQ(voice.filter_env_samples(), 22050u);
  EXPECT_EQ(voice.total_duration()->count(), static_cast<double>(endless_samples) / rate);
  EXPECT_EQ(voice.channels(), 1);
  EXPECT_EQ(voice.sample_rate(), 44100u);
}

TEST(VoiceLength, ANoteOfNoLengthLastsExactlyItsRelease) {
  Sound sound = plain();
  sound.release = EnvelopeStage{0.05f, CurveShape::linear()};
  sound.duty_sweep = 0.5f;
  sound.harmonics[0].duty = 0.25f;
  // Pitch, gain and duty would all move over the note, but its length of 0 gives no progress to
  // divide by. No tables are attached, since a swept pulse needs none.
  Voice voice = Voice::ramped(sound, {{0.0f, 440.0f, CurveShape::linear()}, {1.0f, 880.0f, CurveShape::linear()}},
                              {{0.0f, 0.5f, CurveShape::linear()}, {1.0f, 0.0f, CurveShape::linear()}}, seconds(0.0));
  const std::vector<float> samples = pull(voice);
  ASSERT_EQ(samples.size(), 2205u);
  // Every curve stays at its start: the pitch, the gain of 0.5 and the duty of 0.25.
  EXPECT_NEAR(pitch(samples), 440.0, 20.0);
  // A gain of 0.5 at the voice's half level gives 0.25.
  EXPECT_NEAR(peak(window(samples, 0.0, 0.005)), 0.25f, 0.01f);
  const auto high = std::ranges::count_if(samples, [](float s) { return s > 0.0f; });
  EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(samples.size()), 0.25, 0.02);
}

TEST(VoicePitch, AStandardSineSoundsAtItsFrequencyAndHalfLevel) {
  const std::vector<float> samples = render(plain(), 440.0f, 1.0);
  EXPECT_NEAR(pitch(samples), 440.0, 1.0);
  // A voice plays at half scale, so a full wave peaks at 0.5 and its RMS is 0.5 / sqrt(2), about
  // 0.354. Most levels expected below include this half.
  EXPECT_NEAR(peak(samples), 0.5f, 1e-3f);
  EXPECT_NEAR(rms(samples), 0.5 / std::sqrt(2.0), 1e-3);
  EXPECT_EQ(samples[0], 0.0f) << "the phase starts at 0";
}

TEST(VoicePitch, EachHarmonicReadsItsOwnMultipleOfThePhase) {
  Sound sound = plain();
  sound.harmonics[0].multiplier = 3.0f;
  EXPECT_NEAR(pitch(render(sound, 200.0f, 1.0)), 600.0, 1.0);
  // A multiplier below 1 takes two cycles of the base pitch for one of its own, so it would break
  // if the phase were cut back after one cycle.
  sound.harmonics[0].multiplier = 0.5f;
  EXPECT_NEAR(pitch(render(sound, 200.0f, 1.0)), 100.0, 1.0);
}

TEST(VoicePitch, TheFrequencyCurveMovesThePitchOverTheNote) {
  Voice voice =
      Voice::ramped(plain(), {{0.0f, 200.0f, CurveShape::linear()}, {1.0f, 1000.0f, CurveShape::linear()}},
                    {{0.0f, 1.0f, CurveShape::linear()}}, seconds(2.0))
          .with_tables({table_of("sine")});
  const std::vector<float> samples = pull(voice);
  // The pitch climbs 400 Hz a second, and each window is compared with the pitch at its centre:
  // 220 Hz at 0.05 s, 600 at 1 s and 980 at 1.95 s.
  EXPECT_NEAR(pitch(window(samples, 0.0, 0.1)), 220.0, 15.0);
  EXPECT_NEAR(pitch(window(samples, 0.95, 1.05)), 600.0, 15.0);
  EXPECT_NEAR(pitch(window(samples, 1.9, 2.0)), 980.0, 15.0);
}

TEST(VoicePitch, AHeldLowNoteKeepsItsPitchAfterAMinute) {
  auto [voice, handle] = Voice::sustained(plain(), 30.0f);
  voice = std::move(voice).with_tables({table_of("sine")});
  // By then 2646000 samples and 1800 cycles have been added up, so a phase losing precision as it
  // grows would show as a drift.
  pull(voice, frames(60.0));
  const std::vector<float> later = pull(voice, frames(4.0));
  EXPECT_NEAR(pitch(later), 30.0, 0.3);
}

TEST(VoiceLevel, VolumeSustainAndTheGainCurveScaleTheLevel) {
  Sound sound = plain();
  sound.volume = 0.4f;
  // 0.4 * 0.5 gives 0.2, and the sustain of 0.5 below halves it again to 0.1.
  EXPECT_NEAR(peak(render(sound, 440.0f, 0.2)), 0.2f, 1e-3f);
  sound.sustain = 0.5f;
  EXPECT_NEAR(peak(render(sound, 440.0f, 0.2)), 0.1f, 1e-3f);

  Voice ramp = Voice::ramped(plain(), {{0.0f, 440.0f, CurveShape::linear()}},
                             {{0.0f, 1.0f, CurveShape::linear()}, {1.0f, 0.0f, CurveShape::linear()}}, seconds(1.0))
                   .with_tables({table_of("sine")});
  const std::vector<float> faded = pull(ramp);
  EXPECT_NEAR(peak(window(faded, 0.0, 0.01)), 0.5f, 0.01f);
  EXPECT_NEAR(peak(window(faded, 0.49, 0.51)), 0.25f, 0.01f);
  EXPECT_LT(peak(window(faded, 0.99, 1.0)), 0.01f);
}

// Silence must still take its time: 11025 samples of note and 4410 of release.
TEST(VoiceLevel, ASoundWithoutHarmonicsOrNoiseIsSilentForItsWholeLength) {
  Sound sound;
  sound.release.seconds = 0.1f;
  Voice voice(sound, 440.0f, seconds(0.25));
  const std::vector<float> samples = pull(voice);
  EXPECT_EQ(samples.size(), 11025u + 4410u);
  EXPECT_EQ(peak(samples), 0.0f);
}

TEST(VoiceLevel, AHarmonicWithoutATableIsSilent) {
  Sound sound = plain();
  sound.harmonics.push_back(Harmonic{"saw", 2.0f, 1.0f, 0.0f});
  Voice none(sound, 440.0f, seconds(0.1));
  EXPECT_EQ(peak(pull(none)), 0.0f);
  // Only the first of the two harmonics has a table.
  Voice one = Voice(sound, 440.0f, seconds(0.1)).with_tables({table_of("sine")});
  EXPECT_NEAR(peak(pull(one)), 0.5f, 1e-3f);
  // Tables belong to harmonics by position, and an empty one silences just its own. Here the
  // second harmonic sounds alone, at 2 * 440 = 880 Hz.
  Voice empty = Voice(sound, 440.0f, seconds(0.1)).with_tables({Wavetable{}, table_of("sine")});
  const std::vector<float> samples = pull(empty);
  EXPECT_NEAR(peak(samples), 0.5f, 1e-3f);
  EXPECT_NEAR(pitch(samples), 880.0, 15.0);
}

TEST(VoiceLevel, VoicesOfOneSharedTableSetSoundAlike) {
  Sound sound = plain();
  sound.harmonics.push_back(Harmonic{"saw", 2.0f, 0.3f, 0.0f});
  const auto shared = std::make_shared<const Wavetables>(Wavetables{table_of("sine"), table_of("saw")});
  Voice a = Voice(sound, 330.0f, seconds(0.2)).with_shared_tables(shared);
  Voice b = Voice(sound, 330.0f, seconds(0.2)).with_shared_tables(shared);
  Voice owned = Voice(sound, 330.0f, seconds(0.2)).with_tables({table_of("sine"), table_of("saw")});
  const std::vector<float> first = pull(a);
  // Playing one voice must leave the shared tables as they were, so the second gives identical
  // samples, as does a voice with its own copy.
  EXPECT_EQ(first, pull(b));
  EXPECT_EQ(first, pull(owned));
  EXPECT_GT(peak(first), 0.5f);
}

TEST(VoiceEnvelope, TheAttackRisesAlongItsCurve) {
  struct Case {
    CurveShape shape;
    float half_level;
  };
  const std::vector<Case> cases = {
      {CurveShape::linear(), 0.5f},
      {CurveShape::ease_in(), 1.0f - std::cos(0.25f * 3.14159265f)},
      {CurveShape::ease_out(), std::sin(0.25f * 3.14159265f)},
      {CurveShape::ease(), 0.5f},
  };
  // The attack has 4410 samples, so half of it is 2205. envelope() tells the level of the sample
  // to come: 0 before the first and exactly 1 once all of the attack is pulled.
  for (const Case& c : cases) {
    Sound sound = plain();
    sound.attack = EnvelopeStage{0.1f, c.shape};
    Voice voice = voice_of(sound, 440.0f, 1.0);
    EXPECT_EQ(voice.envelope(), 0.0f);
    pull(voice, frames(0.05));
    EXPECT_NEAR(voice.envelope(), c.half_level, 1e-4f);
    pull(voice, frames(0.05));
    EXPECT_EQ(voice.envelope(), 1.0f);
  }
  // Ease and linear both pass 0.5 at the middle, so the loop cannot tell them apart. A quarter of
  // the way in, ease is at about 0.146 where linear would be at 0.25.
  Sound ease_quarter = plain();
  ease_quarter.attack = EnvelopeStage{0.2f, CurveShape::ease()};
  Voice voice = voice_of(ease_quarter, 440.0f, 1.0);
  pull(voice, frames(0.05));
  EXPECT_NEAR(voice.envelope(), (1.0f - std::cos(0.25f * 3.14159265f)) / 2.0f, 1e-4f);
}

TEST(VoiceEnvelope, TheDecayFadesTheLastPartOfTheNoteToSilence) {
  Sound sound = plain();
  sound.decay = EnvelopeStage{0.25f, CurveShape::linear()};
  Voice voice = voice_of(sound, 440.0f, 1.0);
  // The decay of 11025 samples starts 33075 samples into the note of 44100.
  pull(voice, 33075);
  EXPECT_EQ(voice.envelope(), 1.0f);
  // 5512 of the decay's 11025 samples leave 5513, a share of 0.50005.
  pull(voice, 5512);
  EXPECT_NEAR(voice.envelope(), 0.5f, 1e-3f);
  const std::vector<float> rest = pull(voice);
  EXPECT_EQ(rest.size(), 44100u - 33075u - 5512u);
  EXPECT_EQ(voice.envelope(), 0.0f);
  // The rest lasts just over 0.125 s, so this window holds its very end.
  EXPECT_LT(peak(window(rest, 0.123, 0.125)), 0.005f);
}

TEST(VoiceEnvelope, ADecayLongerThanTheNoteStartsFallingAtOnce) {
  Sound sound = plain();
  sound.decay = EnvelopeStage{1.0f, CurveShape::linear()};
  Voice voice = voice_of(sound, 440.0f, 0.5);
  // A decay of 1 s in a note of 0.5 s would have begun 0.5 s before the note, so half of it is
  // gone at the first sample.
  EXPECT_NEAR(voice.envelope(), 0.5f, 1e-4f);
}

TEST(VoiceEnvelope, FallingStagesShapeTheLevelThatRemains) {
  struct Case {
    CurveShape shape;
    float quarter_gone;  // the level a quarter of the way through the release
  };
  const float pi = 3.14159265f;
  const std::vector<Case> cases = {
      {CurveShape::linear(), 0.75f},
      {CurveShape::ease_in(), 1.0f - std::cos(0.75f * pi / 2.0f)},
      {CurveShape::ease_out(), std::sin(0.75f * pi / 2.0f)},
      {CurveShape::ease(), (1.0f - std::cos(0.75f * pi)) / 2.0f},
  };
  for (const Case& c : cases) {
    Sound sound = plain();
    sound.release = EnvelopeStage{0.4f, c.shape};
    Voice voice = voice_of(sound, 440.0f, 0.5);
    pull(voice, frames(0.5));
    // The note is over here and the release about to begin, so the level is still full.
    EXPECT_NEAR(voice.envelope(), 1.0f, 1e-6f);
    pull(voice, frames(0.1));
    EXPECT_NEAR(voice.envelope(), c.quarter_gone, 1e-4f);
    const std::vector<float> rest = pull(voice);
    EXPECT_EQ(rest.size(), frames(0.3));
  }
}

TEST(VoiceEnvelope, ADecayAndAReleaseLeaveASilentTailThatStillCounts) {
  Sound sound = plain();
  sound.decay = EnvelopeStage{0.1f, CurveShape::linear()};
  sound.release = EnvelopeStage{0.2f, CurveShape::linear()};
  const std::vector<float> samples = render(sound, 440.0f, 0.5);
  ASSERT_EQ(samples.size(), frames(0.5) + frames(0.2));
  EXPECT_NEAR(peak(window(samples, 0.0, 0.4)), 0.5f, 1e-3f);
  // The decay reached 0 at the note's end and the release only scales that 0, but its 8820 samples
  // are still delivered.
  EXPECT_EQ(peak(window(samples, 0.5, 0.7)), 0.0f);
}

TEST(VoiceEnvelope, TheLevelIsTheLowerOfAttackAndBody) {
  Sound sound = plain();
  sound.attack = EnvelopeStage{0.4f, CurveShape::linear()};
  sound.decay = EnvelopeStage{0.4f, CurveShape::linear()};
  sound.sustain = 0.8f;
  // Attack and decay meet halfway through a note of 0.4 s.
  Voice voice = voice_of(sound, 440.0f, 0.4);
  pull(voice, frames(0.1));
  // After 0.1 s the attack is at 0.25 and the decay at 0.75; after 0.3 s it is the other way
  // round. The lower one is 0.25 both times, and the sustain scales it to 0.2. A product of the
  // two would give 0.15.
  EXPECT_NEAR(voice.envelope(), 0.25f * 0.8f, 1e-3f);
  pull(voice, frames(0.2));
  EXPECT_NEAR(voice.envelope(), 0.25f * 0.8f, 1e-3f);
}

TEST(HeldVoice, SoundsUntilReleasedAndThenForItsHeldRelease) {
  struct Case {
    float decay;
    float release;
    std::uint64_t held;
  };
  const std::vector<Case> cases = {
      {0.0f, 0.0f, 662}, {0.0f, 0.1f, 4410}, {0.05f, 0.01f, 2205}, {0.001f, 0.0f, 662},
  };
  for (const Case& c : cases) {
    Sound sound = plain();
    sound.decay.seconds = c.decay;
    sound.release.seconds = c.release;
    auto [voice, handle] = Voice::sustained(sound, 440.0f);
    voice = std::move(voice).with_tables({table_of("sine")});
    EXPECT_TRUE(voice.is_sustained());
    // While a voice is held its end is unknown, so it has no total duration.
    EXPECT_FALSE(voice.total_duration().has_value());
    EXPECT_EQ(voice.held_release_samples(), c.held);
    const std::vector<float> held = pull(voice, frames(0.5));
    ASSERT_EQ(held.size(), frames(0.5)) << "a held voice does not end by itself";
    EXPECT_NEAR(peak(window(held, 0.4, 0.5)), 0.5f, 1e-3f) << "a held voice keeps its level";
    handle.release();
    const std::vector<float> tail = pull(voice);
    EXPECT_TRUE(voice.is_released());
    EXPECT_EQ(tail.size(), c.held) << c.decay << " " << c.release;
    // The tail has to end near zero, or the note would stop with a click.
    EXPECT_LT(std::abs(tail.back()), 0.01f);
  }
}

TEST(HeldVoice, TheReleaseFallsAlongTheReleaseCurveOrElseTheDecayCurve) {
  const float pi = 3.14159265f;
  struct Case {
    EnvelopeStage decay;
    EnvelopeStage release;
    float half_level;
  };
  const std::vector<Case> cases = {
      {{0.0f, CurveShape::linear()}, {0.1f, CurveShape::ease_in()}, 1.0f - std::cos(0.5f * pi / 2.0f)},
      {{0.1f, CurveShape::ease_out()}, {0.0f, CurveShape::ease_in()}, std::sin(0.5f * pi / 2.0f)},
      {{0.0f, CurveShape::linear()}, {0.0f, CurveShape::ease_in()}, 0.5f},
  };
  for (const Case& c : cases) {
    Sound sound = plain();
    sound.decay = c.decay;
    sound.release = c.release;
    auto [voice, handle] = Voice::sustained(sound, 440.0f);
    // No tables are attached, so the samples are silent, but the envelope moves on with each one
    // all the same.
    pull(voice, 1000);
    handle.release();
    pull(voice, static_cast<std::size_t>(voice.held_release_samples() / 2));
    EXPECT_NEAR(voice.envelope(), c.half_level, 2e-3f);
  }
}

TEST(HeldVoice, ReleasedDuringTheAttackItNeverRisesAboveTheAttack) {
  Sound sound = plain();
  sound.attack = EnvelopeStage{0.2f, CurveShape::linear()};
  sound.release = EnvelopeStage{0.1f, CurveShape::linear()};
  auto [voice, handle] = Voice::sustained(sound, 440.0f);
  pull(voice, frames(0.05));
  const float at_release = voice.envelope();
  EXPECT_NEAR(at_release, 0.25f, 1e-3f);
  handle.release();
  float highest = 0.0f;
  while (voice.next()) highest = std::max(highest, voice.envelope());
  // After the release the attack goes on rising until the falling body meets it. They cross 0.1 s
  // into the note, where t / 0.2 and 1 - (t - 0.05) / 0.1 are both 0.5, so the level peaks there.
  EXPECT_LE(highest, 0.5f + 1e-4f);
  EXPECT_LT(voice.envelope(), 0.01f);
}

TEST(HeldVoice, ReleasedFromAnotherThreadAndNotStoppedByDroppingTheHandle) {
  auto [voice, handle] = Voice::sustained(plain(), 440.0f);
  {
    const VoiceHandle copy = handle;
    // The copy acts on the same voice as the original. Joining the thread before pulling puts the
    // release ahead of the first sample, so the tail is all there is to pull.
    std::thread([copy] { copy.release(); }).join();
  }
  EXPECT_EQ(pull(voice).size(), min_held_release_samples);

  auto [kept, dropped] = Voice::sustained(plain(), 440.0f);
  { const VoiceHandle gone = std::move(dropped); }
  // Without a release the voice must go on, so a full second can be pulled after its handle is
  // gone.
  EXPECT_EQ(pull(kept, frames(1.0)).size(), frames(1.0));
}

TEST(VoiceNoise, IsAFixedRandomSequenceOfEvenSpread) {
  Sound sound;
  sound.noise = 1.0f;
  const std::vector<float> first = render(sound, 440.0f, 1.0);
  // A new voice starts the noise over, so two renders of one sound are equal sample for sample.
  EXPECT_EQ(first, render(sound, 440.0f, 1.0));
  // Uniform in -1 .. 1 at half level.
  EXPECT_NEAR(rms(first), 0.5 / std::sqrt(3.0), 0.01);
  EXPECT_LE(peak(first), 0.5f);
  double sum = 0.0;
  for (float s : first) sum += s;
  EXPECT_NEAR(sum / static_cast<double>(first.size()), 0.0, 0.01);
  std::set<float> distinct(first.begin(), first.end());
  EXPECT_GT(distinct.size(), 10000u);
  sound.noise = 0.5f;
  EXPECT_NEAR(rms(render(sound, 440.0f, 1.0)), 0.25 / std::sqrt(3.0), 0.01);
}

TEST(VoiceDistortion, SaturatesTheMix) {
  Sound sound = plain();
  sound.harmonics[0].weight = 4.0f;
  // Without distortion the mix is not limited: a weight of 4 at half level peaks at 2.
  EXPECT_NEAR(peak(render(sound, 440.0f, 0.2)), 2.0f, 1e-2f);
  sound.distortion = 3.0f;
  const std::vector<float> driven = render(sound, 440.0f, 0.2);
  // Saturation keeps the mix within -1 to 1 before the half level applies, so the peak cannot pass
  // 0.5 whatever the weight.
  EXPECT_LE(peak(driven), 0.5f);
  EXPECT_GT(peak(driven), 0.49f);
  // Hard saturation squares the wave: its RMS nears its peak.
  EXPECT_GT(rms(driven), 0.45);
}

TEST(VoiceTremolo, WobblesTheLevelOrHalvesItWithoutATable) {
  Sound sound = plain();
  sound.tremolo = song::Modulation{"", 4.0f, 1.0f};
  // No LFO table reads as an LFO at 0, so the level stays at 1 - 0.5 and the peak at 0.25.
  EXPECT_NEAR(peak(render(sound, 440.0f, 0.5)), 0.25f, 1e-3f);

  Voice wobbling = voice_of(sound, 1000.0f, 1.0).with_lfo_tables({}, table_of("sine"));
  const std::vector<float> samples = pull(wobbling);
  // The level is 1 - (0.5 + 0.5 sin): full at the LFO's troughs, silent at its crests.
  EXPECT_NEAR(peak(window(samples, 0.0, 0.01)), 0.25f, 0.02f);
  // At 4 Hz the LFO's first crest comes at 1/16 s = 0.0625 s and its first trough at 3/16 s =
  // 0.1875 s, inside these two windows.
  EXPECT_LT(peak(window(samples, 0.06, 0.065)), 0.02f);
  EXPECT_NEAR(peak(window(samples, 0.18, 0.195)), 0.5f, 0.01f);
}

TEST(VoiceVibrato, MovesThePitchByItsDepthInSemitones) {
  Sound sound = plain();
  sound.vibrato = song::Modulation{"", 1.0f, 2.0f};
  EXPECT_NEAR(pitch(render(sound, 2000.0f, 1.0)), 2000.0, 2.0) << "no table, no vibrato";

  // The vibrato's table comes first and the tremolo's second.
  Voice voice = voice_of(sound, 2000.0f, 1.0).with_lfo_tables(table_of("sine"), {});
  const std::vector<float> samples = pull(voice);
  const double upper = 2000.0 * std::exp2(2.0 / 12.0);
  const double lower = 2000.0 * std::exp2(-2.0 / 12.0);
  // At 1 Hz the LFO peaks at 0.25 s and bottoms at 0.75 s. Two semitones either way make about
  // 2245 and 1782 Hz.
  EXPECT_NEAR(pitch(window(samples, 0.22, 0.28)), upper, 25.0);
  EXPECT_NEAR(pitch(window(samples, 0.72, 0.78)), lower, 25.0);
}

TEST(VoiceSlide, StartsAboveAndSettlesOnThePitch) {
  Sound sound = plain();
  sound.slide_amount = 12.0f;
  sound.slide_time = 0.5f;
  const std::vector<float> samples = render(sound, 500.0f, 1.0);
  // The offset falls linearly from an octave: 500 * 2^(1 - t / 0.5) Hz.
  EXPECT_NEAR(pitch(window(samples, 0.0, 0.04)), 1000.0 * std::exp2(-0.02 / 0.5), 40.0);
  EXPECT_NEAR(pitch(window(samples, 0.23, 0.27)), 500.0 * std::exp2(0.5), 40.0);
  EXPECT_NEAR(pitch(window(samples, 0.5, 1.0)), 500.0, 5.0);
}

TEST(VoiceArpeggio, StepsThroughItsOffsetsAtItsRate) {
  Sound sound = plain();
  sound.arpeggio = song::Arpeggio{{0.0f, 12.0f, 7.0f}, 4.0f};
  const std::vector<float> samples = render(sound, 400.0f, 1.0);
  EXPECT_NEAR(pitch(window(samples, 0.0, 0.25)), 400.0, 6.0);
  EXPECT_NEAR(pitch(window(samples, 0.25, 0.5)), 800.0, 6.0);
  EXPECT_NEAR(pitch(window(samples, 0.5, 0.75)), 400.0 * std::exp2(7.0 / 12.0), 6.0);
  // Each offset lasts 0.25 s at a rate of 4, so the fourth step is back at the first of the three
  // offsets.
  EXPECT_NEAR(pitch(window(samples, 0.75, 1.0)), 400.0, 6.0);
  sound.arpeggio.rate = 0.0f;
  EXPECT_NEAR(pitch(render(sound, 400.0f, 1.0)), 400.0, 2.0) << "a rate of 0 plays no arpeggio";
}

TEST(VoiceSteps, HoldTheCycleInFlatSteps) {
  Sound sound = plain();
  sound.steps = 1;
  EXPECT_LT(peak(render(sound, 440.0f, 0.2)), 1e-6f) << "a sine held at its start is silent";
  Sound saw = plain("saw");
  saw.steps = 1;
  const std::vector<float> held = render(saw, 440.0f, 0.2);
  // One step holds the cycle at 0, where the saw table starts at -1, so at half level each sample
  // is -0.5.
  EXPECT_TRUE(std::ranges::all_of(held, [](float s) { return std::abs(s + 0.5f) < 1e-6f; }));

  // Four steps hold the sine at 0, 1, 0 and -1 of each cycle.
  sound.steps = 4;
  const std::vector<float> stepped = render(sound, 440.0f, 0.2);
  EXPECT_TRUE(std::ranges::all_of(stepped, [](float s) {
    // Half level turns the held 1 and -1 into 0.5 and -0.5. No other value may appear, as one
    // would mean the cycle moved within a step.
    return std::abs(s) < 1e-5f || std::abs(std::abs(s) - 0.5f) < 1e-5f;
  }));
  EXPECT_NEAR(peak(stepped), 0.5f, 1e-5f);
  sound.steps = 0;
  const std::vector<float> smooth = render(sound, 440.0f, 0.2);
  EXPECT_GT(std::set<float>(smooth.begin(), smooth.end()).size(), 1000u);
}

// The share of samples above zero in a part of the note.
double high_share(std::span<const float> samples) {
  const auto high = std::ranges::count_if(samples, [](float s) { return s > 0.0f; });
  return static_cast<double>(high) / static_cast<double>(samples.size());
}

TEST(VoiceDuty, APulseHarmonicPlaysItsTableOrTheSweptPulse) {
  Sound sound = plain();
  sound.harmonics[0].duty = 0.25f;
  Voice fixed = Voice(sound, 441.0f, seconds(1.0)).with_tables({*waveform::standard_waveform("hard_square", 4)});
  // An all-zero table is silent, while a computed pulse would not be, so silence shows that the
  // duty alone does not start the pulse.
  Voice pulse = Voice(sound, 441.0f, seconds(1.0)).with_tables({std::vector<float>(table_size, 0.0f)});
  // With no sweep the harmonic's table plays, whatever it holds.
  EXPECT_EQ(peak(pull(pulse)), 0.0f);
  EXPECT_NEAR(high_share(pull(fixed)), 0.5, 0.05);

  sound.duty_sweep = 0.5f;
  Voice swept(sound, 441.0f, seconds(1.0));  // no tables: the swept pulse is computed
  const std::vector<float> samples = pull(swept);
  // The duty runs from 0.25 to 0.75 over the note: 0.275 at the centre of the first tenth and
  // 0.725 at that of the last.
  EXPECT_NEAR(high_share(window(samples, 0.0, 0.1)), 0.275, 0.03);
  EXPECT_NEAR(high_share(window(samples, 0.9, 1.0)), 0.725, 0.03);
  EXPECT_NEAR(peak(samples), 0.5f, 1e-6f);
}

TEST(VoiceDuty, ASweepPastFullIsClampedToAConstantHigh) {
  Sound sound = plain();
  sound.harmonics[0].duty = 0.5f;
  sound.harmonics[0].weight = 0.6f;
  sound.duty_sweep = 2.0f;
  Voice voice(sound, 300.0f, seconds(1.0));
  const std::vector<float> samples = pull(voice);
  // The duty of 0.5 + 2 * progress reaches 1 a quarter of the way in, so from 0.3 s on the pulse
  // never drops. It then holds 0.6 * 0.5 = 0.3.
  const std::span<const float> late = window(samples, 0.3, 1.0);
  EXPECT_TRUE(std::ranges::all_of(late, [](float s) { return s == 0.3f; }));
  EXPECT_LT(high_share(window(samples, 0.0, 0.05)), 0.6);
}

TEST(VoiceFilter, TheLowpassQuietensHighFrequencies) {
  Sound sound = plain();
  const double open = rms(render(sound, 8000.0f, 0.5));
  sound.filter_cutoff = 400.0f;
  const double filtered = rms(render(sound, 8000.0f, 0.5));
  // 8000 Hz lies twenty times above the cutoff, where a one-pole lowpass lets through about a
  // twentieth.
  EXPECT_LT(filtered, open * 0.1);
  EXPECT_GT(filtered, 0.0);
  // A low tone passes almost unchanged.
  EXPECT_GT(rms(render(sound, 50.0f, 0.5)), 0.3);
}

TEST(VoiceFilter, TheCutoffFallsFromCutoffPlusAmountOverTheEnvelopeTime) {
  Sound sound;
  sound.noise = 1.0f;
  sound.filter_cutoff = 200.0f;
  sound.filter_env = 15000.0f;
  sound.filter_envelope = EnvelopeStage{0.5f, CurveShape::linear()};
  const std::vector<float> samples = render(sound, 440.0f, 1.0);
  const double early = rms(window(samples, 0.0, 0.05));
  // Halfway through its envelope the cutoff is 200 + 7500 = 7700 Hz. Noise has energy at all
  // frequencies, so its level falls along with the cutoff.
  const double middle = rms(window(samples, 0.2, 0.3));
  const double late = rms(window(samples, 0.6, 1.0));
  EXPECT_GT(early, middle);
  EXPECT_GT(middle, late);
  Sound fixed = sound;
  fixed.filter_env = 0.0f;
  // After 0.5 s the envelope adds nothing, so the sound must match one with the fixed cutoff. Both
  // use the same noise, which keeps the two close.
  EXPECT_NEAR(late, rms(window(render(fixed, 440.0f, 1.0), 0.6, 1.0)), late * 0.1);
}

TEST(VoiceSafety, ValuesThatAreNotNumbersGiveSilenceNotGarbage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  Sound loud = plain();
  loud.volume = nan;
  std::vector<float> samples = render(loud, 440.0f, 0.1);
  EXPECT_EQ(samples.size(), frames(0.1));
  // Checked before the peak, which passes over NaN and would read 0 for it as well.
  EXPECT_TRUE(all_finite(samples));
  EXPECT_EQ(peak(samples), 0.0f);

  loud.volume = infinity;
  // A lowpass feeds its last output back into the next, so an infinite value let into it would
  // spoil the samples that follow.
  loud.filter_cutoff = 1000.0f;
  samples = render(loud, 440.0f, 0.1);
  EXPECT_TRUE(all_finite(samples));

  // A frequency that is not finite spoils the phase for the rest of the note, so the table lookup
  // has to cope with such a phase. The LFO rates below put the same strain on the LFO lookups.
  EXPECT_TRUE(all_finite(render(plain(), nan, 0.1)));
  EXPECT_TRUE(all_finite(render(plain(), infinity, 0.1)));
  Sound wobbly = plain();
  wobbly.vibrato = song::Modulation{"", nan, 1.0f};
  wobbly.tremolo = song::Modulation{"", infinity, 0.5f};
  Voice voice = voice_of(wobbly, 440.0f, 0.1).with_lfo_tables(table_of("sine"), table_of("sine"));
  EXPECT_TRUE(all_finite(pull(voice)));
}

}  // namespace
}  // namespace ostrel::synth
