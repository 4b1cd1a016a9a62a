#include <algorithm>

#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/samples.hpp"

namespace ostrel::track::player::samples {
namespace {

// The level of a fade `distance` samples from its silent end, for a fade of
// `length` samples; no fade when the length is not positive.
float fade(double distance, double length) {
  return length > 0.0 ? static_cast<float>(std::min(1.0, distance / length)) : 1.0f;
}

}  // namespace

std::vector<float> prepare(std::span<const float> range, const song::Sample& settings) {
  const std::size_t count = range.size();
  const double fade_in = static_cast<double>(settings.fade_in) * sample_rate;
  const double fade_out = static_cast<double>(settings.fade_out) * sample_rate;
  std::vector<float> out(count);
  for (std::size_t k = 0; k < count; ++k) {
    const float value = settings.reverse ? range[count - 1 - k] : range[k];
    out[k] =
        value * fade(static_cast<double>(count - k), fade_out) * fade(static_cast<double>(k), fade_in) * settings.gain;
  }
  return out;
}

}  // namespace ostrel::track::player::samples
