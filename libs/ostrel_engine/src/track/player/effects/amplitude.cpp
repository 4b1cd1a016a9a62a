// The effects that change each sample's level without remembering past samples:
// tremolo, bitcrusher and compressor.

#include <algorithm>
#include <cmath>
#include <limits>

#include "effect_numbers.hpp"
#include "ostrel/track/player/effects.hpp"

namespace ostrel::track::player::effects {
namespace {

constexpr float smallest_peak = std::numeric_limits<float>::epsilon();
constexpr float shortest_time = 0.0001f;  // seconds

// The share of the distance to the target covered per frame, for a time constant.
float step_of_time(float seconds, float sample_rate) {
  return 1.0f - std::exp(-1.0f / (detail::usable_rate(sample_rate) * std::fmax(seconds, shortest_time)));
}

// |x|, with NaN as 0 so that a broken channel does not decide the gain.
float magnitude(float sample) { return std::isnan(sample) ? 0.0f : std::fabs(sample); }

float crush(float sample, float levels) {
  // In double, so that the scaled sample cannot overflow.
  return static_cast<float>(std::round(static_cast<double>(sample) * levels) / levels);
}

}  // namespace

Tremolo::Tremolo(const song::Effect::Tremolo& effect, float sample_rate)
    // The step is kept within one cycle too, so even an absurd rate stays a number.
    : phase_step(std::fmod(detail::finite_or(effect.rate, 0.0f) * detail::two_pi / detail::usable_rate(sample_rate),
                           detail::two_pi)),
      depth(detail::clamp_number(effect.depth, 0.0f, 1.0f)) {}

StereoFrame Tremolo::process(StereoFrame input) {
  const float gain = (0.5f + 0.5f * std::sin(phase)) * depth + (1.0f - depth);
  // Wrapped, so that the step still counts after hours of frames.
  phase += phase_step;
  if (std::fabs(phase) >= detail::two_pi) phase = std::fmod(phase, detail::two_pi);
  return {input.left * gain, input.right * gain};
}

Bitcrusher::Bitcrusher(const song::Effect::Bitcrusher& effect)
    : levels(static_cast<float>(1u << std::clamp<unsigned>(effect.bits, 1, 16))) {}

StereoFrame Bitcrusher::process(StereoFrame input) const {
  return {crush(input.left, levels), crush(input.right, levels)};
}

Compressor::Compressor(const song::Effect::Compressor& effect, float sample_rate)
    : threshold(std::fmax(effect.threshold, 0.0f)),
      ratio(std::fmax(effect.ratio, 1.0f)),
      attack_step(step_of_time(effect.attack, sample_rate)),
      release_step(step_of_time(effect.release, sample_rate)) {}

StereoFrame Compressor::process(StereoFrame input) {
  const float peak = std::max({magnitude(input.left), magnitude(input.right), smallest_peak});
  const float target = peak > threshold ? ((peak - threshold) / ratio + threshold) / peak : 1.0f;
  const float step = target < gain ? attack_step : release_step;
  gain += (target - gain) * step;
  return {input.left * gain, input.right * gain};
}

}  // namespace ostrel::track::player::effects
