#pragma once
// Float to integer conversion without undefined behaviour: out-of-range values
// saturate at the integer's limits and NaN becomes 0.

#include <cmath>
#include <concepts>
#include <limits>

namespace tamsel {

template <std::integral Int, std::floating_point Float>
constexpr Int saturate_cast(Float value) {
  if (std::isnan(value)) return 0;
  // The limits as floats can round up past the real limit, so compare with >=.
  constexpr auto lowest = static_cast<Float>(std::numeric_limits<Int>::lowest());
  constexpr auto highest = static_cast<Float>(std::numeric_limits<Int>::max());
  if (value <= lowest) return std::numeric_limits<Int>::lowest();
  if (value >= highest) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

}  // namespace tamsel
