/*
 * Turns durations into sample counts and finishes a sung buffer in place. A linear ramp shapes
 * each end, and one gain then scales the whole buffer. The peak has to be measured after the
 * ramps, since they can lower the loudest sample.
 */
#include "finish.hpp"

#include <algorithm>
#include <cmath>

#include "tamsel/saturate.hpp"

namespace orvox::sing::detail {
namespace {

constexpr double fade_in_seconds = 0.012;
constexpr double fade_out_seconds = 0.02;
constexpr float target_peak = 0.9f;
constexpr float silent_peak = 0x1p-23f;

}  // namespace

std::size_t samples_in(double seconds, float sample_rate) {
  if (!std::isfinite(seconds)) return 0;
  return tamsel::saturate_cast<std::size_t>(std::max(seconds, 0.0) * sample_rate);
}

void fade_ends(std::span<float> samples, float sample_rate) {
  const std::size_t in = std::min(samples.size(), samples_in(fade_in_seconds, sample_rate));
  for (std::size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
  const std::size_t out = std::min(samples.size(), samples_in(fade_out_seconds, sample_rate));
  // `k` counts back from the end, so the last sample becomes 0. In a buffer shorter than both
  // fades together the ramps overlap and multiply.
  for (std::size_t k = 0; k < out; ++k) samples[samples.size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(out);
}

void normalise_peak(std::span<float> samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  if (peak <= silent_peak) return;
  const float scale = target_peak / peak;
  for (float& s : samples) s *= scale;
}

}  // namespace orvox::sing::detail
