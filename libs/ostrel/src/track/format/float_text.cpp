#include "ostrel/track/format/float_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ostrel::track::format {
namespace {

// Long enough for any float in scientific form and for the exact digits of the
// largest whole float (39 digits and a sign).
using Buffer = std::array<char, 64>;

std::string exact_whole(float value) {
  Buffer buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 0);
  return std::string(buffer.data(), result.ptr);
}

// Lays out the shortest round-trip digits of a finite value positionally.
std::string shortest_positional(float value) {
  Buffer scientific{};
  const auto result =
      std::to_chars(scientific.data(), scientific.data() + scientific.size(), value, std::chars_format::scientific);
  const std::string_view written(scientific.data(), result.ptr);
  const auto e = written.find('e');
  const bool negative = written.front() == '-';
  std::array<char, 16> digits{};
  std::size_t count = 0;
  for (const char c : written.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits[count++] = c;
  }
  // The value is 0.digits times ten to the power `point`.
  const long point = std::strtol(written.data() + e + 1, nullptr, 10) + 1;
  std::string text;
  text.reserve(count + static_cast<std::size_t>(std::labs(point)) + 3);
  if (negative) text += '-';
  const std::string_view all(digits.data(), count);
  if (point <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-point), '0');
    text += all;
  } else if (point >= static_cast<long>(count)) {
    text += all;
    text.append(static_cast<std::size_t>(point) - count, '0');
  } else {
    const auto whole = static_cast<std::size_t>(point);
    text += all.substr(0, whole);
    text += '.';
    text += all.substr(whole);
  }
  return text;
}

}  // namespace

std::string plain_float(float value) {
  // The sign of a NaN is written too: lists sorted by the total order of
  // floats put negative NaNs first, and only the sign keeps them there when
  // the text is read again.
  if (std::isnan(value)) return std::signbit(value) ? "-NaN" : "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return shortest_positional(value);
}

std::string trim_float(float value) {
  if (value == 0.0f) return "0";
  if (std::isfinite(value) && value - std::trunc(value) == 0.0f) return exact_whole(value);
  return plain_float(value);
}

}  // namespace ostrel::track::format
