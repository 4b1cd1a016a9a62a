/*
 * Reads one cycle of a table at an angle in radians, wrapped into a single turn, with straight
 * lines between entries and the last entry leading back to the first.
 */
#include "cycle_read.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tamsel/saturate.hpp"

namespace ostrel::synth {

float read_cycle(const Wavetable& table, double angle) {
  double wrapped = std::fmod(angle, two_pi);
  if (wrapped < 0.0) wrapped += two_pi;
  if (!std::isfinite(wrapped)) wrapped = 0.0;
  const auto n = table.size();
  const double x = wrapped / two_pi * static_cast<double>(n);
  // A tiny negative angle can round up to a full turn, making x equal n; the last index is then
  // used with a fraction of 1, which reads entry 0.
  const std::size_t i = std::min<std::size_t>(tamsel::saturate_cast<std::uint64_t>(std::floor(x)), n - 1);
  const float here = table[i];
  const float after = table[(i + 1) % n];
  return here + (after - here) * static_cast<float>(x - static_cast<double>(i));
}

}  // namespace ostrel::synth
