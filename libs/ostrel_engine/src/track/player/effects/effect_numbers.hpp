#pragma once
// The number rules shared by the effect processors: how settings that are out of
// range or not numbers at all become usable values, frame counts from seconds, and
// the coefficient of a one-pole filter.

#include <cmath>
#include <cstddef>
#include <numbers>

#include "ostrel/track/player/effects.hpp"

#include "tamsel/saturate.hpp"

namespace ostrel::track::player::effects::detail {

inline constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

inline float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// A frame with every sample that is not a finite number silenced.
inline StereoFrame finite_frame(StereoFrame frame) {
  return {std::isfinite(frame.left) ? frame.left : 0.0f, std::isfinite(frame.right) ? frame.right : 0.0f};
}

// NaN goes to the lower bound.
inline float clamp_number(float value, float lowest, float highest) {
  return std::fmin(std::fmax(value, lowest), highest);
}

// A rate that is not a positive number would turn every time into nonsense; one
// frame per second is the slowest rate used.
inline float usable_rate(float sample_rate) { return std::fmax(sample_rate, 1.0f); }

// seconds × rate truncated, negative and NaN times giving 0, large ones saturating.
inline std::size_t frames_of(float seconds, float sample_rate) {
  return tamsel::saturate_cast<std::size_t>(std::fmax(seconds, 0.0f) * usable_rate(sample_rate));
}

// 1 - exp(-2π fc / fs) with negative and NaN cutoffs counting as 0; an infinite
// cutoff gives 1.
inline float pole_coefficient(double cutoff, float sample_rate) {
  const double hz = std::fmax(cutoff, 0.0);
  return static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * hz / usable_rate(sample_rate)));
}

}  // namespace ostrel::track::player::effects::detail
