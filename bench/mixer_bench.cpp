// The live output path: the mix bus pulling a sink that plays a song mixer of 16
// layers while their volume, pan and cutoff move and 4 stingers sound, 10 ms of
// 48000 Hz output per iteration. The goal is under 2 % of one core (200 µs).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "ostrel/system.hpp"
#include "ostrel/track/mixer/master_mix.hpp"

namespace {

using namespace ostrel;

constexpr std::size_t layer_count = 16;
constexpr std::size_t song_frames = 44100 * 4;
constexpr std::size_t frames_per_10_ms = 480;

std::vector<float> sine_layer(std::size_t frames, double hz) {
  std::vector<float> samples(frames * 2);
  for (std::size_t k = 0; k < frames; ++k) {
    const auto x = static_cast<float>(0.05 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(k) / 44100.0));
    samples[2 * k] = x;
    samples[2 * k + 1] = x;
  }
  return samples;
}

void BM_MixBusWithSongMix(benchmark::State& state) {
  auto audio = system::SoundSystem::pulled_by_hand();
  std::vector<float> volumes(layer_count, 0.8f);
  std::vector<float> pans(layer_count, 0.0f);
  std::vector<float> cutoffs(layer_count, 0.0f);
  for (std::size_t i = 0; i < layer_count; i += 4) cutoffs[i] = 1500.0f;
  auto shared = track::mixer::SharedMix::create(volumes, pans, cutoffs, 0.9f);
  std::vector<track::mixer::MixerLayer> layers;
  for (std::size_t i = 0; i < layer_count; ++i) {
    layers.emplace_back(sine_layer(song_frames, 110.0 * static_cast<double>(i + 1)), std::nullopt, 0);
  }
  auto [senders, receivers] = track::mixer::mix_channels();
  track::mixer::MixStart start;
  start.loop_region = track::mixer::LoopRegion{0, song_frames};
  auto sink = audio.create_sink().value();
  sink.append(std::make_unique<track::mixer::MasterMix>(std::move(layers), shared, start, std::move(receivers)));
  const std::vector<float> stinger = sine_layer(1764, 880.0);
  std::vector<float> out(frames_per_10_ms * 2);
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < layer_count; ++i) {
      const float phase = static_cast<float>(round + i) * 0.05f;
      shared->set_layer_volume(i, 0.5f + 0.4f * std::sin(phase));
      shared->set_layer_pan(i, std::cos(phase));
      shared->set_layer_cutoff(i, 800.0f + 600.0f * std::sin(phase));
    }
    // Four stingers sounding at any time: a new one of 40 ms every 10 ms.
    senders.stingers.send(std::make_unique<track::mixer::PendingStinger>(stinger, shared->position_frames()));
    audio.bus()->pull(out);
    benchmark::DoNotOptimize(out.data());
    audio.collect();
    ++round;
  }
  state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.010,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixBusWithSongMix)->Unit(benchmark::kMicrosecond);

}  // namespace
