#include "ostrel/song/binding.hpp"

#include <cmath>

namespace ostrel::song {
namespace {

// Holds a param value within 0..1.
float unit_range(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

}  // namespace

// A param that is not a number counts as 0, so that it cannot turn the pan,
// and with it the layer's output, into NaN.
float PanBinding::pan_at(float value) const {
  return pan0 + (pan1 - pan0) * (std::isnan(value) ? 0.0f : unit_range(value));
}

float CutoffBinding::cutoff_at(float value) const {
  const float hz = hz0 + (hz1 - hz0) * unit_range(value);
  return hz > 1.0f ? hz : 1.0f;
}

}  // namespace ostrel::song
