#pragma once
// Reading one cycle of a table at a phase, between entries by straight lines.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "ostrel/synth/wavetable.hpp"

namespace ostrel::synth {

inline constexpr double two_pi = 2.0 * std::numbers::pi;

// The table of n > 0 entries at a phase in entries within [0, n): the last entry
// leads back to the first. A phase that is not a number reads the first entry.
inline float read_table_at(const float* table, std::size_t n, double phase) {
  const double x = phase >= 0.0 ? phase : 0.0;
  const std::size_t i = std::min(static_cast<std::size_t>(static_cast<std::int64_t>(x)), n - 1);
  const float here = table[i];
  const float after = table[i + 1 == n ? 0 : i + 1];
  return here + (after - here) * static_cast<float>(x - static_cast<double>(i));
}

// The fraction of a cycle that `cycles` has gone past its last whole cycle; not a
// number when `cycles` is not finite.
inline double cycle_fraction(double cycles) { return cycles - std::floor(cycles); }

// An LFO table at `rate` cycles per second after `seconds`. The table must not be
// empty.
inline float read_lfo(const Wavetable& table, float rate, double seconds) {
  const double cycle = cycle_fraction(static_cast<double>(rate) * seconds);
  const auto n = static_cast<double>(table.size());
  return read_table_at(table.data(), table.size(), cycle < 1.0 ? cycle * n : 0.0);
}

}  // namespace ostrel::synth
