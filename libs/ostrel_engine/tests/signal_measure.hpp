#pragma once
// Measurements of rendered mono signals for the engine's tests.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#include "tavrin_test/signal_level.hpp"

namespace ostrel::testing {

// The mean distance in samples between rising zero crossings of the range, or 0
// when it crosses fewer than twice.
inline double mean_period(std::span<const float> signal) {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t crossings = 0;
  for (std::size_t i = 1; i < signal.size(); ++i) {
    if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  return crossings < 2 ? 0.0 : static_cast<double>(last - first) / static_cast<double>(crossings - 1);
}

using tavrin::test::rms;

inline float peak(std::span<const float> signal) {
  float top = 0.0f;
  for (const float x : signal) top = std::max(top, std::abs(x));
  return top;
}

// The smallest peak of any run of `width` samples: close to the peak of a steady
// wave, lower where its level dips.
inline float smallest_local_peak(std::span<const float> signal, std::size_t width) {
  float lowest = peak(signal);
  for (std::size_t start = 0; start + width <= signal.size(); start += width / 2) {
    lowest = std::min(lowest, peak(signal.subspan(start, width)));
  }
  return lowest;
}

// The largest jump of the signal's slope: small for a smooth wave, large where
// pieces of it are joined out of phase.
inline float largest_kink(std::span<const float> signal) {
  float top = 0.0f;
  for (std::size_t i = 2; i < signal.size(); ++i) {
    top = std::max(top, std::abs(signal[i] - 2.0f * signal[i - 1] + signal[i - 2]));
  }
  return top;
}

// The largest difference between two signals of one length, and the first sample
// where it lies; a difference that is not a number counts as the largest of all.
struct Difference {
  float size = 0.0f;
  std::size_t at = 0;
};

inline Difference largest_difference(std::span<const float> actual, std::span<const float> expected) {
  Difference largest;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const float difference = std::abs(actual[i] - expected[i]);
    if (std::isnan(difference)) return {difference, i};
    if (difference > largest.size) largest = {difference, i};
  }
  return largest;
}

// Whether the two hold the same samples, to the bit.
inline bool same_bits(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

}  // namespace ostrel::testing
