#pragma once
// Measurements of rendered audio for the singer's tests.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "tamsel/saturate.hpp"

namespace orvox::testing {

inline constexpr float rate = 44100.0f;

inline double rms(std::span<const float> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

inline double peak(std::span<const float> samples) {
  double highest = 0.0;
  for (float s : samples) highest = std::max(highest, std::fabs(static_cast<double>(s)));
  return highest;
}

// Amplitude of one frequency in the samples (Goertzel over a Hann window).
inline double amplitude_at(std::span<const float> samples, double frequency) {
  const double n = static_cast<double>(samples.size());
  const double w = 2.0 * std::numbers::pi * frequency / rate;
  const double coefficient = 2.0 * std::cos(w);
  double s1 = 0.0;
  double s2 = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1.0));
    const double s0 = samples[i] * window + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return 4.0 * std::sqrt(std::max(power, 0.0)) / n;  // 2 for one side, 2 for the Hann window's mean
}

// The harmonic of `fundamental` with the largest amplitude between `low` and `high` Hz.
inline double strongest_harmonic(std::span<const float> samples, double fundamental, double low, double high) {
  double best = 0.0;
  double best_amplitude = -1.0;
  for (double f = std::ceil(low / fundamental) * fundamental; f <= high; f += fundamental) {
    const double a = amplitude_at(samples, f);
    if (a > best_amplitude) {
      best_amplitude = a;
      best = f;
    }
  }
  return best;
}

// Correlation of the samples with themselves `lag` samples later, normalised to 1.
inline double autocorrelation(std::span<const float> samples, std::size_t lag) {
  double cross = 0.0;
  double first = 0.0;
  double second = 0.0;
  for (std::size_t i = 0; i + lag < samples.size(); ++i) {
    cross += static_cast<double>(samples[i]) * samples[i + lag];
    first += static_cast<double>(samples[i]) * samples[i];
    second += static_cast<double>(samples[i + lag]) * samples[i + lag];
  }
  return first > 0.0 && second > 0.0 ? cross / std::sqrt(first * second) : 0.0;
}

// The pitch between `low` and `high` Hz: the shortest lag whose autocorrelation
// comes within 10 % of the best (so that a multiple of the period does not win),
// climbed to its local peak and refined by a parabola through the neighbouring lags.
inline double pitch(std::span<const float> samples, double low, double high) {
  const auto shortest = tamsel::saturate_cast<std::size_t>(rate / high);
  const auto longest = tamsel::saturate_cast<std::size_t>(rate / low);
  std::vector<double> scores(longest + 2, 0.0);
  std::size_t best = shortest;
  for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
    scores[lag] = autocorrelation(samples, lag);
    if (lag >= shortest && lag <= longest && scores[lag] > scores[best]) best = lag;
  }
  const double best_score = scores[best];
  best = shortest;
  while (best < longest && scores[best] < 0.9 * best_score) ++best;
  while (best < longest && scores[best + 1] > scores[best]) ++best;
  const double left = scores[best - 1];
  const double middle = scores[best];
  const double right = scores[best + 1];
  const double bend = left - 2.0 * middle + right;
  const double offset = bend != 0.0 ? 0.5 * (left - right) / bend : 0.0;
  return rate / (static_cast<double>(best) + offset);
}

// Energy of the samples between two frequencies, from the amplitudes on a grid.
inline double band_energy(std::span<const float> samples, double low, double high, double step = 50.0) {
  double sum = 0.0;
  for (double f = low; f <= high; f += step) {
    const double a = amplitude_at(samples, f);
    sum += a * a;
  }
  return sum;
}

}  // namespace orvox::testing
