#pragma once
// Frequency ratios of tunings as written in track lines.

#include <cstddef>
#include <expected>
#include <string_view>
#include <vector>

#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::format {

// A ratio written as a number (`1.5`) or a fraction (`3/2`), divided in 32-bit
// arithmetic.
std::expected<float, ParseError> parse_ratio(std::string_view token, std::size_t line);

// Brings a list of tuning ratios into its normal form: an empty list becomes
// [1], and a list whose first ratio is neither 0 nor 1 is divided by it.
void normalize_tuning(std::vector<float>& ratios);

}  // namespace ostrel::track::format
