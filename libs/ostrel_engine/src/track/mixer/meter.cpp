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

void Accumulator::add(float left, float right) {
  // std::max keeps its first argument when the second is not a number.
  peak = std::max(peak, std::fabs(left));
  peak = std::max(peak, std::fabs(right));
  sum_squares += left * left + right * right;
}

Levels Accumulator::publish(std::size_t frames) {
  const float window = 2.0f * static_cast<float>(std::max<std::size_t>(frames, 1));
  const Levels levels{held_finite(peak), held_finite(std::sqrt(sum_squares / window))};
  peak = 0.0f;
  sum_squares = 0.0f;
  return levels;
}

}  // namespace ostrel::track::mixer
