// Pitch detection of humming, one analysis window at a time, and the sample
// profile of a whole three-minute file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "tavrin/hum/hum_stream.hpp"
#include "tavrin/hum/mcleod.hpp"
#include "tavrin/sample_profile.hpp"

namespace {

constexpr double rate = 44100.0;

// A hummed tone with a few harmonics, its pitch drifting slowly around 220 Hz.
double hummed(std::size_t i) {
  const double t = static_cast<double>(i) / rate;
  const double phase = 2.0 * std::numbers::pi * (220.0 * t + 3.0 * std::sin(0.5 * t));
  return 0.4 * std::sin(phase) + 0.2 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
}

void BM_HumPitchOf1024SampleWindow(benchmark::State& state) {
  tavrin::hum::McLeodDetector detector(1024, 1024);
  std::vector<double> window(1024);
  for (std::size_t i = 0; i < window.size(); ++i) window[i] = hummed(i);
  for (auto _ : state) benchmark::DoNotOptimize(detector.pitch(window, rate, 0.15, 0.6));
}
BENCHMARK(BM_HumPitchOf1024SampleWindow)->Unit(benchmark::kMicrosecond);

// One frame of the editor while humming at 44100 Hz: a 2205-sample window with
// its gate, detection and median.
void BM_HumDetectOneFrame(benchmark::State& state) {
  std::vector<float> samples(static_cast<std::size_t>(rate));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(hummed(i));
  const auto started = std::chrono::steady_clock::time_point{};
  tavrin::HumStream stream = tavrin::HumStream::from_samples(std::move(samples), 44100, started);
  const tavrin::settings::Settings settings;
  for (auto _ : state) benchmark::DoNotOptimize(stream.detect(settings, started + std::chrono::milliseconds(500)));
}
BENCHMARK(BM_HumDetectOneFrame)->Unit(benchmark::kMicrosecond);

void BM_SampleProfileOfThreeMinuteStereoFile(benchmark::State& state) {
  const std::size_t frames = static_cast<std::size_t>(180.0 * rate);
  std::vector<float> stereo(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) stereo[2 * i] = stereo[2 * i + 1] = static_cast<float>(hummed(i));
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::SampleProfile::analyze(stereo, 2, 44100));
}
BENCHMARK(BM_SampleProfileOfThreeMinuteStereoFile)->Unit(benchmark::kMillisecond);

}  // namespace
