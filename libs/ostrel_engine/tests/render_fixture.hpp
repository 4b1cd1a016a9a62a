#pragma once
// Small songs built in code for the renderer's and the export's tests: sounds,
// layers and songs put straight into a document, and the measurements of
// rendered stereo buffers.

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/sound.hpp"
#include "ostrel/song/tempo.hpp"
#include "ostrel/track/multisong/sections.hpp"

namespace ostrel::testing {

// 120 beats a minute, no change, over 16 beats.
inline const song::Tempo steady{120.0f, 1.0f, 16.0f};

// A plain instrument of one wave at full level with no envelope.
inline song::Sound tone(std::string_view wave = "sine") {
  song::Sound sound;
  sound.harmonics = {{std::string(wave), 1.0f, 1.0f, 0.0f}};
  sound.attack = {0.0f, song::CurveShape::linear()};
  sound.decay = {0.0f, song::CurveShape::linear()};
  sound.release = {0.0f, song::CurveShape::linear()};
  return sound;
}

// Noise only: its first sample already sounds, which marks where a note starts.
inline song::Sound noise() {
  song::Sound sound = tone();
  sound.harmonics.clear();
  sound.noise = 1.0f;
  return sound;
}

struct SongFixture {
  track::multisong::TrackSections document;

  song::Sound& sound(std::string name, song::Sound sound) {
    document.sounds.items.push_back({std::move(name), std::move(sound), std::nullopt});
    return document.sounds.items.back().value;
  }
  track::multisong::Layer& layer(std::string name) {
    document.layers.items.push_back({name, track::multisong::Layer(name), std::nullopt});
    return document.layers.items.back().value;
  }
  // A song of the named layers in that order.
  track::multisong::Song& song(std::string name, std::vector<std::string> layers) {
    track::multisong::Song song;
    song.layers = std::move(layers);
    document.songs.items.push_back({std::move(name), std::move(song), std::nullopt});
    return document.songs.items.back().value;
  }
};

// One channel of an interleaved stereo buffer.
inline std::vector<float> channel(std::span<const float> stereo, std::size_t which) {
  std::vector<float> out;
  for (std::size_t i = which; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

// The first frame whose sample is not 0 in either channel; none for silence.
inline std::optional<std::size_t> first_sounding_frame(std::span<const float> stereo) {
  for (std::size_t i = 0; i < stereo.size(); ++i) {
    if (stereo[i] != 0.0f) return i / 2;
  }
  return std::nullopt;
}

// The strongest frequency of a mono signal at 44100 Hz, from a Hann-windowed FFT
// with the peak's neighbours fitted by a parabola.
inline double dominant_frequency(std::span<const float> signal) {
  const int n = static_cast<int>(signal.size());
  std::vector<float> input(signal.begin(), signal.end());
  for (int i = 0; i < n; ++i) input[i] *= static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / n));
  std::vector<fftwf_complex> output(n / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, input.data(), output.data(), FFTW_ESTIMATE);
  fftwf_execute(plan);
  fftwf_destroy_plan(plan);
  std::vector<double> magnitude(output.size());
  for (std::size_t k = 0; k < output.size(); ++k) magnitude[k] = std::hypot(output[k][0], output[k][1]);
  std::size_t peak = 1;
  for (std::size_t k = 1; k + 1 < magnitude.size(); ++k) {
    if (magnitude[k] > magnitude[peak]) peak = k;
  }
  const double a = std::log(magnitude[peak - 1]);
  const double b = std::log(magnitude[peak]);
  const double c = std::log(magnitude[peak + 1]);
  const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
  return (static_cast<double>(peak) + offset) * 44100.0 / n;
}

// The fundamental of a voiced signal: the shortest lag between 60 and 1200 Hz
// whose autocorrelation comes within 10 % of the strongest one, so that a
// multiple of the period is not taken for it.
inline double autocorrelation_pitch(std::span<const float> signal) {
  const std::size_t shortest = 44100 / 1200;
  const std::size_t longest = 44100 / 60;
  std::vector<double> correlation(longest + 1, 0.0);
  double best = 0.0;
  for (std::size_t lag = shortest; lag <= longest && lag < signal.size(); ++lag) {
    double sum = 0.0;
    for (std::size_t i = 0; i + lag < signal.size(); ++i) sum += static_cast<double>(signal[i]) * signal[i + lag];
    correlation[lag] = sum / static_cast<double>(signal.size() - lag);
    best = std::max(best, correlation[lag]);
  }
  for (std::size_t lag = shortest + 1; lag < longest; ++lag) {
    const bool local_peak = correlation[lag] >= correlation[lag - 1] && correlation[lag] >= correlation[lag + 1];
    if (local_peak && correlation[lag] >= 0.9 * best) return 44100.0 / static_cast<double>(lag);
  }
  return 0.0;
}

}  // namespace ostrel::testing
