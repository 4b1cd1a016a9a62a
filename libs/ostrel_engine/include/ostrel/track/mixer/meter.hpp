#pragma once
// Peak and power of the mixed frames since the meters were last published.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ostrel/track/mixer/shared.hpp"

namespace ostrel::track::mixer {

// Frames between two publishes of the meters.
inline constexpr std::size_t meter_window = 1024;

struct Accumulator {
  float peak = 0.0f;
  float sum_squares = 0.0f;

  // A sample that is not a number leaves the peak as it is (std::max keeps its
  // first argument when the second is not a number).
  void add(float left, float right) {
    peak = std::max(peak, std::fabs(left));
    peak = std::max(peak, std::fabs(right));
    sum_squares += left * left + right * right;
  }
  // The levels of the last `frames` frames (peak, and the root mean square over both
  // channels, held finite), starting afresh.
  Levels publish(std::size_t frames);
};

}  // namespace ostrel::track::mixer
