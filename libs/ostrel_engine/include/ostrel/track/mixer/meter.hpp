#pragma once
// Peak and power of the mixed frames since the meters were last published.

#include <cstddef>

#include "ostrel/track/mixer/shared.hpp"

namespace ostrel::track::mixer {

// Frames between two publishes of the meters.
inline constexpr std::size_t meter_window = 1024;

struct Accumulator {
  float peak = 0.0f;
  float sum_squares = 0.0f;

  // A sample that is not a number leaves the peak as it is.
  void add(float left, float right);
  // The levels of the last `frames` frames (peak, and the root mean square over both
  // channels, held finite), starting afresh.
  Levels publish(std::size_t frames);
};

}  // namespace ostrel::track::mixer
