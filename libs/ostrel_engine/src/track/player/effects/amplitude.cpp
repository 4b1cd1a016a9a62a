// The effects that change each sample's level without remembering past samples:
// tremolo, bitcrusher and compressor.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// Past this every float is a whole number.
constexpr float first_whole_only = 8388608.0f;  // 2^23

// A non-negative float below 2^23 to the nearest whole number, halves up. Adding
// and taking away 2^23 rounds to the nearest even number; a half that went down
// is put up again. Only sums and selections, so a block is rounded several
// samples at a time.
float round_half_up(float magnitude) {
  const float even = (magnitude + first_whole_only) - first_whole_only;
  return even + (magnitude - even == 0.5f ? 1.0f : 0.0f);
}

// round(sample * levels) / levels with halves away from zero, for a power of two
// `levels` and its inverse. In floats this is exact: the scaled sample is, and so
// is every step of the rounding.
float crush(float sample, float levels, float inverse) {
  const float magnitude = std::fabs(sample * levels);
  const float whole = magnitude < first_whole_only ? round_half_up(magnitude) : magnitude;
  const float crushed = std::copysign(whole, sample) * inverse;
  // A sample that large is whole already, and scaling it could overflow.
  return std::fabs(sample) < first_whole_only ? crushed : sample;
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

void Tremolo::process_block(std::span<StereoFrame> frames) { detail::process_frames(*this, frames); }

void Tremolo::keep_state_finite() {}

Bitcrusher::Bitcrusher(const song::Effect::Bitcrusher& effect)
    : levels(static_cast<float>(1u << std::clamp<unsigned>(effect.bits, 1, 16))), inverse(1.0f / levels) {}

StereoFrame Bitcrusher::process(StereoFrame input) const {
  return {crush(input.left, levels, inverse), crush(input.right, levels, inverse)};
}

void Bitcrusher::process_block(std::span<StereoFrame> frames) {
  for (StereoFrame& frame : frames) frame = detail::finite_frame(process(frame));
}

Compressor::Compressor(const song::Effect::Compressor& effect, float sample_rate)
    : threshold(std::fmax(effect.threshold, 0.0f)),
      ratio(std::fmax(effect.ratio, 1.0f)),
      inverse_ratio(1.0f / ratio),
      attack_step(step_of_time(effect.attack, sample_rate)),
      release_step(step_of_time(effect.release, sample_rate)) {}

float Compressor::target_of(StereoFrame input) const {
  const float peak = std::max({magnitude(input.left), magnitude(input.right), smallest_peak});
  return peak > threshold ? ((peak - threshold) * inverse_ratio + threshold) / peak : 1.0f;
}

float Compressor::follow(float target) {
  const float step = target < gain ? attack_step : release_step;
  gain += (target - gain) * step;
  return gain;
}

StereoFrame Compressor::process(StereoFrame input) {
  const float now = follow(target_of(input));
  return {input.left * now, input.right * now};
}

void Compressor::process_block(std::span<StereoFrame> frames) {
  // The targets first, all at once; only the gain that follows them goes frame
  // by frame.
  std::array<float, 256> targets;
  for (std::size_t start = 0; start < frames.size(); start += targets.size()) {
    const std::span<StereoFrame> part = frames.subspan(start, std::min(targets.size(), frames.size() - start));
    for (std::size_t i = 0; i < part.size(); ++i) targets[i] = target_of(part[i]);
    Compressor local = *this;  // in registers: the targets cannot alias a copy of our own
    for (std::size_t i = 0; i < part.size(); ++i) targets[i] = local.follow(targets[i]);
    gain = local.gain;
    for (std::size_t i = 0; i < part.size(); ++i) {
      part[i] = detail::finite_frame({part[i].left * targets[i], part[i].right * targets[i]});
    }
  }
  keep_state_finite();
}

void Compressor::keep_state_finite() { gain = detail::finite_or(gain, 1.0f); }

}  // namespace ostrel::track::player::effects
