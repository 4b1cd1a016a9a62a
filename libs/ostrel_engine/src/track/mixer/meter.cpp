/*
 * Turns the peak and sum of squares gathered for a window into finite peak and RMS levels, then
 * zeroes both for the next window.
 */
#include "ostrel/track/mixer/meter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel::track::mixer {

namespace {

float held_finite(float value) {
  if (std::isnan(value)) return 0.0f;
  return std::min(value, std::numeric_limits<float>::max());
}

}  // namespace

Levels Accumulator::publish(std::size_t frames) {
  // Two samples per frame; zero frames count as one, which avoids dividing by zero.
  const float window = 2.0f * static_cast<float>(std::max<std::size_t>(frames, 1));
  const Levels levels{held_finite(peak), held_finite(std::sqrt(sum_squares / window))};
  peak = 0.0f;
  sum_squares = 0.0f;
  return levels;
}

}  // namespace ostrel::track::mixer
