// The voice's block rendering against a plain computation of the same samples,
// one sample at a time with nothing worked out in advance: a phase that is never
// wrapped, every curve searched from its first point, every factor computed anew.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/synth/voice.hpp"
#include "ostrel/waveform.hpp"
#include "signal_measure.hpp"
#include "voice_tables.hpp"

namespace ostrel::synth {
namespace {

using song::CurveShape;
using song::EnvelopeStage;
using song::Harmonic;
using song::Sound;
using song::WavePoint;

using namespace voice_tests;

constexpr double two_pi = 2.0 * std::numbers::pi;

// Reads the table at an angle in radians, interpolating between neighbouring entries and joining
// the last to the first. With 4 entries, an angle of 3/4 pi lands at 1.5, midway between entries 1
// and 2. The table must not be empty, as the index is taken modulo its size.
float read(const Wavetable& table, double angle) {
  double wrapped = std::fmod(angle, two_pi);
  if (wrapped < 0.0) wrapped += two_pi;
  // An infinite or NaN angle reads the table's start; casting NaN to an index would be undefined.
  if (!std::isfinite(wrapped)) wrapped = 0.0;
  const double x = wrapped / two_pi * static_cast<double>(table.size());
  // Adding two_pi to a tiny negative remainder can round to exactly two_pi, which puts x at
  // table.size(). The index then stays on the last entry with a fraction of 1, which yields entry
  // 0 as it should.
  const auto i = std::min(static_cast<std::size_t>(x), table.size() - 1);
  const float here = table[i];
  const float after = table[(i + 1) % table.size()];
  return here + (after - here) * static_cast<float>(x - static_cast<double>(i));
}

// A falling stage runs its curve backwards: it eases the share that remains, from 1 down to 0.
// Past its end the share is negative and is held at 0.
float falling(CurveShape shape, double remaining) {
  return waveform::eased(shape, static_cast<float>(std::max(0.0, remaining)));
}

// The samples of a one-shot voice, or of a held one released at `release_at`.
struct Reference {
  Sound sound;
  // Both curves are placed over the note's progress from 0 to 1. A held voice stays at their first
  // point.
  std::vector<WavePoint> frequency;
  std::vector<WavePoint> gain;
  // In seconds, and without effect once release_at is set.
  double length = 1.0;
  std::optional<std::uint64_t> release_at;  // a held voice

  // The product is taken in float before it is truncated, and this matters: 0.01f * 44100.0f
  // rounds to 441, while the same product in double is 440.99999 and would truncate to 440.
  // Seconds must be finite and not negative.
  std::uint64_t stage(const EnvelopeStage& s) const { return static_cast<std::uint64_t>(s.seconds * 44100.0f); }

  // Computes each sample from its index p. Just the phase, the noise state and the filter's last
  // output carry over from one sample to the next.
  std::vector<float> samples() const {
    const Wavetables tables = tables_of(sound);
    const Wavetable lfo = table_of("sine");
    const bool held = release_at.has_value();
    const std::uint64_t note = held ? UINT64_MAX : static_cast<std::uint64_t>(length * rate);
    const std::uint64_t attack = stage(sound.attack);
    const std::uint64_t decay = stage(sound.decay);
    const std::uint64_t release = stage(sound.release);
    // A held voice fades over the longest of the three, so it still fades when its sound gives no
    // release time.
    const std::uint64_t held_release = std::max({release, decay, min_held_release_samples});
    // For organ() and a note of 1 s this is 44100 + 13230 = 57330 samples; held and released at
    // 30000 it is 43230.
    const std::uint64_t end = held ? *release_at + held_release : note + release;
    std::vector<float> out;
    double phase = 0.0;
    float filter = 0.0f;
    // The start value and the constants below must equal the voice's own, or the noise would
    // differ from the first sample on.
    std::uint32_t noise_state = 0x12345678u;
    for (std::uint64_t p = 0; p < end; ++p) {
      const double at = static_cast<double>(p);
      const double t = at / rate;
      // The test for p >= attack comes first, so an attack of 0 samples is never divided by.
      const float a = p >= attack ? 1.0f : waveform::eased(sound.attack.shape, static_cast<float>(at / attack));
      float body = 1.0f;
      if (held) {
        if (p >= *release_at) {
          // The release's curve is used if it has any time, else the decay's. Either way it is
          // spread over held_release, which may be longer than the stage that gave the curve.
          const CurveShape shape = sound.release.seconds > 0.0f ? sound.release.shape : sound.decay.shape;
          body = falling(shape, 1.0 - (at - static_cast<double>(*release_at)) / static_cast<double>(held_release));
        }
      } else {
        // Taken in double because a decay longer than the note starts before sample 0. With a note
        // of 22050 and a decay of 44100 the start is -22050, and the first sample is already down
        // to 0.5 on a linear curve.
        const double decay_start = static_cast<double>(note) - static_cast<double>(decay);
        if (decay > 0 && at - decay_start > 0.0) {
          body = falling(sound.decay.shape, 1.0 - (at - decay_start) / static_cast<double>(decay));
        }
        if (p >= note && release > 0) {
          // The release multiplies what the decay left. A decay ends at 0 with the note, so after
          // one the release is silent but still lasts its full length.
          body *= falling(sound.release.shape, 1.0 - (at - static_cast<double>(note)) / static_cast<double>(release));
        }
      }
      // Attack and body are not multiplied: the lower one counts, and a body that is NaN gives way
      // to the attack.
      const float level = (!std::isnan(body) && body < a ? body : a) * sound.sustain;
      float tremolo = 1.0f;
      if (sound.tremolo.depth > 0.0f) {
        // The LFO's -1 to 1 becomes 0 to 1 before the depth takes it off. A depth of 0.6 moves the
        // level between 1 and 0.4.
        tremolo = 1.0f - sound.tremolo.depth * (0.5f + 0.5f * read(lfo, sound.tremolo.rate * two_pi * t));
      }
      float noise = 0.0f;
      if (sound.noise > 0.0f) {
        // The product wraps at 32 bits, as unsigned arithmetic does. The upper 16 bits, 0 to
        // 65535, are then mapped to -1 up to just under 1.
        noise_state = noise_state * 1103515245u + 12345u;
        noise = static_cast<float>(noise_state >> 16) / 32768.0f - 1.0f;
      }
      // During a one-shot's release this passes 1, which is why the duty sweep below caps it. A
      // note of 0 samples stays at 0 and is not divided by.
      const double progress = held || note == 0 ? 0.0 : at / static_cast<double>(note);
      float sum = 0.0f;
      for (std::size_t k = 0; k < sound.harmonics.size(); ++k) {
        const Harmonic& harmonic = sound.harmonics[k];
        // In cycles, so that a step's start is a whole number of them exactly.
        double cycle = harmonic.multiplier * phase / two_pi;
        // With 12 steps a cycle position of 0.30 becomes floor(3.6) / 12 = 0.25, held until 4/12
        // is reached.
        if (sound.steps > 0) cycle = std::floor(cycle * sound.steps) / sound.steps;
        if (sound.duty_sweep != 0.0f && harmonic.duty > 0.0f) {
          const auto q = static_cast<float>(held ? 0.0 : std::min(progress, 1.0));
          const float duty = std::clamp(harmonic.duty + sound.duty_sweep * q, 0.0f, 1.0f);
          // A swept pulse is high while the cycle's fraction is below the duty, and its table is
          // not read. Starting from 0.25 with a sweep of 0.5, the duty is 0.5 halfway through the
          // note.
          sum += cycle - std::trunc(cycle) < duty ? harmonic.weight : -harmonic.weight;
        } else {
          sum += harmonic.weight * read(tables[k], cycle * two_pi);
        }
      }
      float x = sound.noise * noise + sum;
      // The noise is added before this, so it is driven and saturated together with the harmonics.
      if (sound.distortion > 0.0f) x = std::tanh(x * (1.0f + sound.distortion));
      const float gain_here = waveform::sample_envelope(gain, static_cast<float>(progress));
      float y = tremolo * level * x * sound.volume * gain_here * 0.5f;
      if (sound.filter_cutoff > 0.0f) {
        const std::uint64_t span = stage(sound.filter_envelope);
        // Falls from 1 to 0 over the filter's envelope, and is 0 at once when that has no length.
        // The lowpass case thus closes from 600 + 5000 = 5600 Hz to 600 Hz in 0.25 s.
        float closing = span > 0 ? 1.0f - static_cast<float>(std::min(at / static_cast<double>(span), 1.0)) : 0.0f;
        closing = waveform::eased(sound.filter_envelope.shape, closing);
        const float cutoff = std::max(0.0f, sound.filter_cutoff + sound.filter_env * closing);
        // One-pole lowpass: k is the share of the last output that is kept. At 600 Hz it is about
        // 0.918, so each sample moves about 8% of the way to the input.
        const float k = std::exp(-static_cast<float>(two_pi) * cutoff / 44100.0f);
        filter = filter + (y - filter) * (1.0f - k);
        y = filter;
      }
      // The sample is stored before the phase moves on, so the first one is read at phase 0.
      out.push_back(y);
      float offset = 0.0f;
      if (sound.slide_time > 0.0f) {
        offset = static_cast<float>(std::max(0.0, 1.0 - t / sound.slide_time)) * sound.slide_amount;
      }
      if (sound.vibrato.depth > 0.0f) offset += sound.vibrato.depth * read(lfo, sound.vibrato.rate * two_pi * t);
      if (!sound.arpeggio.offsets.empty() && sound.arpeggio.rate > 0.0f) {
        // At 15 steps a second, 0.21 s gives step 3, the fourth offset. Step 4 returns to the
        // first of four.
        const auto step = static_cast<std::uint64_t>(std::floor(sound.arpeggio.rate * t));
        offset += sound.arpeggio.offsets[step % sound.arpeggio.offsets.size()];
      }
      float f = waveform::sample_envelope(frequency, static_cast<float>(progress));
      // Slide, vibrato and arpeggio add up in semitones first, so one factor covers them all; 12
      // semitones double the frequency.
      if (offset != 0.0f) f *= std::exp2(offset / 12.0f);
      // The phase sums the frequency sample by sample, so a change of pitch bends the wave without
      // a jump.
      phase += f * two_pi / rate;
    }
    return out;
  }

  // The voice itself, pulled through blocks of an odd size so that block edges
  // fall everywhere.
  std::vector<float> rendered() const {
    const Wavetable lfo = table_of("sine");
    std::vector<float> out;
    std::vector<float> block(97);
    // The limit counts all samples in `out`, not those of this call. The last block is cut to fit:
    // 30000 samples are 309 blocks of 97 and one of 27, so the release falls on exactly
    // release_at.
    const auto pull = [&](Voice& voice, std::size_t limit) {
      while (out.size() < limit) {
        const std::size_t count = voice.render(std::span(block).first(std::min(block.size(), limit - out.size())));
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
        if (count == 0) break;
      }
    };
    if (release_at) {
      // A held voice takes one frequency and no gain curve, so a held case needs a flat frequency
      // and a gain of 1 to agree with samples().
      auto [voice, handle] = Voice::sustained(sound, frequency.front().y);
      voice = std::move(voice).with_tables(tables_of(sound)).with_lfo_tables(lfo, lfo);
      pull(voice, *release_at);
      // Between the two pulls, so that the next block starts with the release's first sample.
      handle.release();
      pull(voice, SIZE_MAX);
    } else {
      Voice voice = Voice::ramped(sound, frequency, gain, std::chrono::duration<double>(length))
                        .with_tables(tables_of(sound))
                        .with_lfo_tables(lfo, lfo);
      pull(voice, SIZE_MAX);
    }
    return out;
  }
};

// The multiplier of 2.5 repeats only after two cycles of the base phase. A phase wrapped after one
// cycle would make that partial jump by half a cycle.
Sound organ() {
  Sound sound;
  sound.harmonics = {Harmonic{"sine", 1.0f, 0.6f, 0.0f}, Harmonic{"triangle", 2.0f, 0.3f, 0.0f},
                     Harmonic{"saw", 2.5f, 0.1f, 0.0f}};
  sound.attack = EnvelopeStage{0.01f, CurveShape::linear()};
  sound.decay = EnvelopeStage{0.2f, CurveShape::ease()};
  sound.release = EnvelopeStage{0.3f, CurveShape::ease_out()};
  return sound;
}

std::vector<WavePoint> flat(float y) { return {WavePoint{0.0f, y, CurveShape::linear()}}; }

Reference one_shot(Sound sound, std::vector<WavePoint> frequency, std::vector<WavePoint> gain, double length) {
  return {std::move(sound), std::move(frequency), std::move(gain), length, std::nullopt};
}

struct Case {
  const char* name;
  Reference reference;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"three partials and an envelope", one_shot(organ(), flat(330.0f), flat(0.8f), 1.0)});

  Reference curves = one_shot(organ(), {}, {}, 0.9);
  curves.sound.attack = EnvelopeStage{0.05f, CurveShape::ease_in()};
  // The frequency holds 440 Hz between 0.3 and 0.6. The gain has two points at 0.5, a jump from
  // 1.0 to 0.6, and ends at 0.8, so the note runs on past its last point.
  curves.frequency = {WavePoint{0.0f, 220.0f, CurveShape::ease()}, WavePoint{0.3f, 440.0f, CurveShape::linear()},
                      WavePoint{0.6f, 440.0f, CurveShape::ease_in()}, WavePoint{1.0f, 330.0f, CurveShape::linear()}};
  curves.gain = {WavePoint{0.0f, 0.2f, CurveShape::ease_out()}, WavePoint{0.5f, 1.0f, CurveShape::linear()},
                 WavePoint{0.5f, 0.6f, CurveShape::linear()}, WavePoint{0.8f, 0.6f, CurveShape::linear()}};
  all.push_back({"frequency and gain curves", curves});

  Reference modulated = one_shot(organ(), flat(262.0f), flat(1.0f), 0.8);
  modulated.sound.vibrato = song::Modulation{"", 6.0f, 0.4f};
  modulated.sound.tremolo = song::Modulation{"", 4.5f, 0.6f};
  modulated.sound.slide_amount = -3.0f;
  modulated.sound.slide_time = 0.15f;
  all.push_back({"vibrato, tremolo and slide", modulated});

  Reference arpeggio = one_shot(organ(), flat(196.0f), flat(1.0f), 1.1);
  arpeggio.sound.arpeggio = song::Arpeggio{{0.0f, 4.0f, 7.0f, 12.0f}, 15.0f};
  all.push_back({"arpeggio", arpeggio});

  Reference filtered = one_shot(organ(), flat(110.0f), flat(1.0f), 0.7);
  filtered.sound.harmonics[2].wave = "hard_square";
  filtered.sound.filter_cutoff = 600.0f;
  filtered.sound.filter_env = 5000.0f;
  filtered.sound.filter_envelope = EnvelopeStage{0.25f, CurveShape::ease_in()};
  filtered.sound.distortion = 0.8f;
  filtered.sound.noise = 0.05f;
  all.push_back({"lowpass with its envelope, distortion and noise", filtered});

  Reference stepped = one_shot(organ(), flat(151.3f), flat(1.0f), 0.6);
  // This fourth harmonic has a duty and plays the computed pulse, while the three with a duty of 0
  // still read their tables, so both ways run within one sum.
  stepped.sound.harmonics.push_back(Harmonic{"hard_square", 1.0f, 0.4f, 0.25f});
  stepped.sound.steps = 12;
  stepped.sound.duty_sweep = 0.5f;
  // 151.3 Hz puts no step edge exactly on a sample, where any two ways of
  // adding up the phase could fall on either side of it.
  all.push_back({"steps and a swept pulse", stepped});

  Reference held{organ(), flat(523.0f), flat(1.0f), 0.0, 30000};
  held.sound.tremolo = song::Modulation{"", 3.0f, 0.3f};
  all.push_back({"a held voice released", held});
  return all;
}

TEST(VoiceReference, BlocksGiveThePlainComputationsSamplesWithinRounding) {
  for (const Case& c : cases()) {
    const std::vector<float> expected = c.reference.samples();
    const std::vector<float> actual = c.reference.rendered();
    // The lengths must agree before the samples are compared in pairs.
    ASSERT_EQ(actual.size(), expected.size()) << c.name;
    const testing::Difference worst = testing::largest_difference(actual, expected);
    // The two sides sum and round in different orders, so they are held to 1e-5 and not to
    // equality.
    EXPECT_LE(worst.size, 1e-5f) << c.name << ": sample " << worst.at << " of " << expected.size();
  }
}

}  // namespace
}  // namespace ostrel::synth
