#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "ostrel/stretch.hpp"
#include "ostrel/track/player/resample.hpp"

namespace {

using namespace ostrel::track::player;

std::vector<float> tone(std::size_t frames) {
  std::vector<float> out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    out[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                                0.25 * std::sin(2.0 * std::numbers::pi * 331.0 * t));
  }
  return out;
}

// One second of mono sound stretched by the factor (per mille), with the block
// length and search reach that samples use; counts input frames per second.
void BM_Stretch(benchmark::State& state) {
  const std::vector<float> input = tone(44100);
  const float factor = static_cast<float>(state.range(0)) / 1000.0f;
  for (auto _ : state) {
    auto output = ostrel::stretch::stretch(input, 1, factor, 1322, 661);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_Stretch)->Arg(500)->Arg(1500)->Arg(2000)->Unit(benchmark::kMillisecond);

const std::vector<ostrel::song::WavePoint> fade{{0.0f, 1.0f, ostrel::song::CurveShape::linear()},
                                                {1.0f, 0.0f, ostrel::song::CurveShape::ease()}};

// Ten seconds of a plain sample voice a fifth up; counts output samples per second.
void BM_ResamplePlain(benchmark::State& state) {
  const auto samples = std::make_shared<const std::vector<float>>(tone(441000));
  std::int64_t produced = 0;
  for (auto _ : state) {
    auto voice = resample::resample_with_volume(samples, 0, samples->size(), 1.4983071f, 0.8f, fade);
    float sum = 0.0f;
    while (const auto x = voice.next()) sum += *x;
    benchmark::DoNotOptimize(sum);
    produced += static_cast<std::int64_t>(voice.count);
  }
  state.SetItemsProcessed(produced);
}
BENCHMARK(BM_ResamplePlain)->Unit(benchmark::kMillisecond);

// A one-second sample with a short sustain loop held for ten seconds, then released.
void BM_ResampleLooped(benchmark::State& state) {
  const auto samples = std::make_shared<const std::vector<float>>(tone(44100));
  std::int64_t produced = 0;
  for (auto _ : state) {
    auto voice = resample::resample_looped_with_volume(samples, 0, samples->size(), 1.0594631f, 0.8f, fade,
                                                       {20000, 24410}, 441000);
    float sum = 0.0f;
    std::int64_t count = 0;
    while (const auto x = voice.next()) {
      sum += *x;
      ++count;
    }
    benchmark::DoNotOptimize(sum);
    produced += count;
  }
  state.SetItemsProcessed(produced);
}
BENCHMARK(BM_ResampleLooped)->Unit(benchmark::kMillisecond);

}  // namespace
