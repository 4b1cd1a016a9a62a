#pragma once
// The level of a run of samples, as the tests of sound compare them.

#include <cmath>
#include <span>

namespace tavrin::test {

inline double rms(std::span<const float> signal) {
  double sum = 0.0;
  for (const float x : signal) sum += static_cast<double>(x) * x;
  return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace tavrin::test
