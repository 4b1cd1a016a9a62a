/*
 * Plays a range of shared samples once through at a given rate. resample_with_volume cuts the
 * range and settles the number of output samples, then next() reads one interpolated value per
 * call until that number is used up.
 */
#include <algorithm>
#include <cmath>

#include "interpolate.hpp"
#include "ostrel/track/player/resample.hpp"

namespace ostrel::track::player::resample {

std::optional<float> Resample::next() {
  if (index >= count) return std::nullopt;
  const std::size_t n = index++;
  const float position = rate * static_cast<float>(n);
  const float value = interpolated(played_range(samples, offset, length), position);
  return value * gain_at(gain_curve, n, count) * volume;
}

Resample resample_with_volume(SharedSamples samples, std::size_t offset, std::size_t length, float rate, float volume,
                              synth::RepeatedCurve gain_curve) {
  // A range reaching past the list is cut to it, so a voice never reads outside its samples.
  const std::size_t available = samples ? samples->size() : 0;
  offset = std::min(offset, available);
  // The offset is cut first, so that this subtraction cannot wrap below zero.
  length = std::min(length, available - offset);
  const bool plays = length > 0 && rate > 0.0f && std::isfinite(rate);
  // 1001 frames at rate 2 give floor(500.5) = 500 outputs; a single frame would give 0, so one is
  // played at least.
  const std::size_t count =
      plays ? std::max<std::size_t>(1, output_samples(static_cast<double>(length), rate, max_voice_samples)) : 0;
  return Resample{std::move(gain_curve), std::move(samples), offset, length, count, 0, rate, volume};
}

}  // namespace ostrel::track::player::resample
