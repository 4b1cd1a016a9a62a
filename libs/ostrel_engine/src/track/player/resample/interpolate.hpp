#pragma once
// Reading a sample range between its frames, and the voice helpers both sample
// voices share.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <span>

#include "ostrel/synth/repeated_curve.hpp"
#include "ostrel/track/player/resample.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::player::resample {

// The range at a fractional frame position, linearly between the two frames
// around it; positions past the last frame hold its value, positions before the
// first hold the first. 0 for an empty range.
template <std::floating_point Position>
Position interpolated(std::span<const float> range, Position position) {
  if (range.empty()) return 0;
  position = std::max(position, Position{0});
  const std::size_t i = std::min(tamsel::saturate_cast<std::size_t>(std::floor(position)), range.size() - 1);
  const Position fraction = position - static_cast<Position>(i);
  const Position s0 = range[i];
  const Position s1 = i + 1 < range.size() ? range[i + 1] : range[i];
  return s0 + (s1 - s0) * fraction;
}

// The played frames [offset, offset + length) of the shared samples.
inline std::span<const float> played_range(const SharedSamples& samples, std::size_t offset, std::size_t length) {
  if (!samples) return {};
  return std::span<const float>(*samples).subspan(offset, length);
}

// The gain curve's value at output sample n of count.
inline float gain_at(const synth::RepeatedCurve& curve, std::size_t n, std::size_t count) {
  return synth::sample_repeated(curve, static_cast<double>(n) / static_cast<double>(count));
}

// Output samples for `frames` source frames at `rate`, at most `room`.
inline std::size_t output_samples(double frames, double rate, std::size_t room) {
  return std::min(tamsel::saturate_cast<std::size_t>(std::floor(frames / rate)), room);
}

}  // namespace ostrel::track::player::resample
