#include "ostrel/synth/voice.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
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

// Renders one-second notes of the sound, `voices` of them per iteration sharing
// one table set; reports samples per second.
void render_voices(benchmark::State& state, const Sound& sound) {
  const auto voices = state.range(0);
  Wavetables tables;
  for (const Harmonic& harmonic : sound.harmonics) tables.push_back(table_of(harmonic.wave.c_str()));
  const auto shared = std::make_shared<const Wavetables>(std::move(tables));
  std::int64_t samples = 0;
  for (auto _ : state) {
    for (std::int64_t v = 0; v < voices; ++v) {
      Voice voice = Voice(sound, 220.0f + static_cast<float>(v), std::chrono::duration<double>(1.0))
                        .with_shared_tables(shared)
                        .with_lfo_tables(table_of("sine"), table_of("sine"));
      float sum = 0.0f;
      while (const auto sample = voice.next()) {
        sum += *sample;
        ++samples;
      }
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetItemsProcessed(samples);
}

void BM_VoicePlain(benchmark::State& state) { render_voices(state, organ()); }
void BM_VoiceEveryStage(benchmark::State& state) { render_voices(state, busy()); }

BENCHMARK(BM_VoicePlain)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoiceEveryStage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
