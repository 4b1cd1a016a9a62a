#include "ostrel/synth/voice.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/waveform.hpp"

namespace {

using ostrel::song::CurveShape;
using ostrel::song::EnvelopeStage;
using ostrel::song::Harmonic;
using ostrel::song::Sound;
using ostrel::synth::Voice;
using ostrel::synth::Wavetables;

ostrel::synth::Wavetable table_of(const char* name) {
  return *ostrel::waveform::standard_waveform(name, ostrel::synth::table_size);
}

// Three partials and an envelope: the plain case of a layer's notes.
Sound organ() {
  Sound sound;
  sound.harmonics = {Harmonic{"sine", 1.0f, 0.6f, 0.0f}, Harmonic{"triangle", 2.0f, 0.3f, 0.0f},
                     Harmonic{"saw", 3.0f, 0.1f, 0.0f}};
  sound.attack = EnvelopeStage{0.01f, CurveShape::linear()};
  sound.decay = EnvelopeStage{0.2f, CurveShape::ease()};
  sound.release = EnvelopeStage{0.3f, CurveShape::ease_out()};
  return sound;
}

// Every per-sample stage at work: noise, distortion, tremolo, vibrato, slide,
// arpeggio, steps, a swept pulse and the lowpass with its envelope.
Sound busy() {
  Sound sound = organ();
  sound.harmonics.push_back(Harmonic{"hard_square", 1.0f, 0.4f, 0.3f});
  sound.noise = 0.1f;
  sound.distortion = 0.5f;
  sound.tremolo = ostrel::song::Modulation{"", 5.0f, 0.3f};
  sound.vibrato = ostrel::song::Modulation{"", 6.0f, 0.2f};
  sound.slide_amount = 2.0f;
  sound.slide_time = 0.1f;
  sound.arpeggio = ostrel::song::Arpeggio{{0.0f, 4.0f, 7.0f}, 12.0f};
  sound.steps = 16;
  sound.duty_sweep = 0.4f;
  sound.filter_cutoff = 800.0f;
  sound.filter_env = 4000.0f;
  sound.filter_envelope = EnvelopeStage{0.3f, CurveShape::ease_out()};
  return sound;
}

// The organ's first partial alone.
Sound one_partial() {
  Sound sound = organ();
  sound.harmonics.resize(1);
  return sound;
}

Wavetables tables_of(const Sound& sound) {
  Wavetables tables;
  for (const Harmonic& harmonic : sound.harmonics) tables.push_back(table_of(harmonic.wave.c_str()));
  return tables;
}

constexpr std::size_t block = 256;

// Renders one-second notes of the sound, `voices` of them per iteration sharing
// one table set, pulled a block at a time as the layer renderer pulls them, or
// sample by sample; reports samples per second.
void render_voices(benchmark::State& state, const Sound& sound, bool by_block) {
  const auto voices = state.range(0);
  const auto shared = std::make_shared<const Wavetables>(tables_of(sound));
  std::vector<float> out(block);
  std::int64_t samples = 0;
  for (auto _ : state) {
    for (std::int64_t v = 0; v < voices; ++v) {
      Voice voice = Voice(sound, 220.0f + static_cast<float>(v), std::chrono::duration<double>(1.0))
                        .with_shared_tables(shared)
                        .with_lfo_tables(table_of("sine"), table_of("sine"));
      float sum = 0.0f;
      if (by_block) {
        while (const std::size_t count = voice.render(out)) {
          for (std::size_t i = 0; i < count; ++i) sum += out[i];
          samples += static_cast<std::int64_t>(count);
        }
      } else {
        while (const auto sample = voice.next()) {
          sum += *sample;
          ++samples;
        }
      }
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetItemsProcessed(samples);
}

// The yardstick: a plain oscillator of the organ's three tables at fixed weights,
// phases wrapped, read between entries by straight lines, the same samples per
// note as the voice (its 1.3 s of note and release), into the same block.
void BM_PlainThreePartialOscillator(benchmark::State& state) {
  const Sound sound = organ();
  const Wavetables tables = tables_of(sound);
  const auto length = static_cast<std::size_t>(1.3 * 44100.0);
  std::vector<float> out(block);
  std::int64_t samples = 0;
  for (auto _ : state) {
    double phases[3] = {0.0, 0.0, 0.0};
    const double step = 220.0 / 44100.0 * static_cast<double>(ostrel::synth::table_size);
    float sum = 0.0f;
    for (std::size_t done = 0; done < length; done += block) {
      const std::size_t count = std::min(block, length - done);
      for (std::size_t i = 0; i < count; ++i) out[i] = 0.0f;
      for (std::size_t k = 0; k < 3; ++k) {
        const float* table = tables[k].data();
        const float weight = sound.harmonics[k].weight;
        const double increment = step * static_cast<double>(sound.harmonics[k].multiplier);
        double phase = phases[k];
        for (std::size_t i = 0; i < count; ++i) {
          const auto index = static_cast<std::size_t>(phase);
          const float fraction = static_cast<float>(phase - static_cast<double>(index));
          const float here = table[index];
          const float after = table[(index + 1) % ostrel::synth::table_size];
          out[i] += weight * (here + (after - here) * fraction);
          phase += increment;
          if (phase >= static_cast<double>(ostrel::synth::table_size)) {
            phase -= static_cast<double>(ostrel::synth::table_size);
          }
        }
        phases[k] = phase;
      }
      for (std::size_t i = 0; i < count; ++i) sum += out[i];
      samples += static_cast<std::int64_t>(count);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(samples);
}

void BM_VoiceOnePartial(benchmark::State& state) { render_voices(state, one_partial(), true); }
void BM_VoicePlain(benchmark::State& state) { render_voices(state, organ(), true); }
void BM_VoicePlainSampleBySample(benchmark::State& state) { render_voices(state, organ(), false); }
void BM_VoiceEveryStage(benchmark::State& state) { render_voices(state, busy(), true); }

BENCHMARK(BM_PlainThreePartialOscillator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoiceOnePartial)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoicePlain)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoicePlainSampleBySample)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoiceEveryStage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
