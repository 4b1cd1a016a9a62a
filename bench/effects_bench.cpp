#include "ostrel/track/player/effects.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using ostrel::song::Effect;
namespace effects = ostrel::track::player::effects;

constexpr std::size_t frames = 10 * 44100;

// Ten seconds of two detuned sines, one per channel.
std::vector<float> layer_buffer() {
  std::vector<float> buffer(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    buffer[2 * i] = static_cast<float>(0.6 * std::sin(2.0 * 3.141592653589793 * 220.0 * t));
    buffer[2 * i + 1] = static_cast<float>(0.6 * std::sin(2.0 * 3.141592653589793 * 221.5 * t));
  }
  return buffer;
}

// One effect of every kind, as a busy layer might carry.
std::vector<Effect> full_chain() {
  return {
      {Effect::Highpass{40.0f}},
      {Effect::Eq{3.0f, -2.0f, 250.0f, 4000.0f}},
      {Effect::Compressor{0.5f, 4.0f, 0.005f, 0.1f}},
      {Effect::LowpassParam{"cut", 12000.0f, 2000.0f}},
      {Effect::Tremolo{5.0f, 0.3f}},
      {Effect::Bitcrusher{12}},
      {Effect::Echo{0.25f, 0.4f, 0.3f}},
      {Effect::Reverb{0.7f, 0.6f, 0.3f, 0.02f}},
      {Effect::Lowpass{9000.0f}},
  };
}

// A tenth of a second of noise, then silence: what a filter or reverb tail decays
// over once a layer's last note has ended.
std::vector<float> noise_then_silence(bool silence) {
  std::vector<float> buffer(2 * frames, 0.0f);
  std::uint32_t state = 0x12345678u;
  const std::size_t noisy = silence ? 4410 : frames;
  for (std::size_t i = 0; i < 2 * noisy; ++i) {
    state = state * 1103515245u + 12345u;
    buffer[i] = 0.5f * (static_cast<float>(state >> 16) / 32768.0f - 1.0f);
  }
  return buffer;
}

void run_chain(benchmark::State& state, const std::vector<float>& input, const std::vector<Effect>& chain) {
  const effects::Params params = {{"cut", 0.4f}};
  std::vector<float> buffer;
  for (auto _ : state) {
    state.PauseTiming();
    buffer = input;
    state.ResumeTiming();
    effects::apply_effects(buffer, chain, 44100.0f, params);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frames));
  state.SetLabel("items are stereo frames");
}

void BM_LayerEffectChain(benchmark::State& state) { run_chain(state, layer_buffer(), full_chain()); }
BENCHMARK(BM_LayerEffectChain)->Unit(benchmark::kMillisecond);

// Each effect of the chain alone, by its place in the chain.
void BM_LayerEffectAlone(benchmark::State& state) {
  const std::vector<Effect> chain = full_chain();
  run_chain(state, layer_buffer(), {chain[static_cast<std::size_t>(state.range(0))]});
}
BENCHMARK(BM_LayerEffectAlone)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The filters and reverb whose state decays: over noise all along (argument 0),
// and over the silence after a short burst (argument 1), where the tail falls
// into numbers too small for the processor's fast path unless they are flushed.
void BM_FilterTail(benchmark::State& state) {
  const std::vector<Effect> tails = {
      {Effect::Lowpass{800.0f}}, {Effect::Highpass{60.0f}}, {Effect::Eq{6.0f, -3.0f, 200.0f, 3000.0f}},
      {Effect::Reverb{0.8f, 0.7f, 0.4f, 0.0f}}};
  run_chain(state, noise_then_silence(state.range(0) == 1), tails);
}
BENCHMARK(BM_FilterTail)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
