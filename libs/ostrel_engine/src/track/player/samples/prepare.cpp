#include <algorithm>
#include <cmath>

#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/samples.hpp"

namespace ostrel::track::player::samples {
namespace {

// The level of a fade `distance` samples from its silent end, for a fade of
// `length` samples; no fade when the length is not positive.
float fade(double distance, double length) {
  return length > 0.0 ? static_cast<float>(std::min(1.0, distance / length)) : 1.0f;
}

// A gain or fade that is not a number, or infinite, would make every sample
// NaN or silent; it counts as no change, as other unusable numbers do.
float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

void shape(std::span<float> samples, const song::Sample& settings) {
  if (settings.reverse) std::ranges::reverse(samples);
  const std::size_t count = samples.size();
  const double fade_in = static_cast<double>(finite_or(settings.fade_in, 0.0f)) * sample_rate;
  const double fade_out = static_cast<double>(finite_or(settings.fade_out, 0.0f)) * sample_rate;
  const float gain = finite_or(settings.gain, 1.0f);
  for (std::size_t k = 0; k < count; ++k) {
    samples[k] = samples[k] * fade(static_cast<double>(count - k), fade_out) * fade(static_cast<double>(k), fade_in) * gain;
  }
}

std::vector<float> prepare(std::span<const float> range, const song::Sample& settings) {
  std::vector<float> out(range.begin(), range.end());
  shape(out, settings);
  return out;
}

}  // namespace ostrel::track::player::samples
