#pragma once
// The written forms of 32-bit floats. Both read back through `parse_float` to
// the value written (NaN to a NaN; `trim_float` writes negative zero as 0).

#include <string>

namespace ostrel::track::format {

// Whole values as their exact integer digits (negative zero as 0); other
// values in the shortest positional text that reads back to the same float;
// infinities as inf and -inf, NaN as NaN (-NaN with its sign bit set).
std::string trim_float(float value);

// The shortest positional text that reads back to the same float for every
// value: negative zero is -0, and whole values of 2^24 or more are their
// shortest digits padded with zeros up to the decimal point.
std::string plain_float(float value);

}  // namespace ostrel::track::format
