#include "brevik/controls/number.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace brevik::controls {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Past this size a number is shown in exponent form: a value of 1e30 read from a
// document would otherwise be a row of thirty digits.
constexpr double plain_limit = 1e12;

}  // namespace

double Range::clamp(double value) const {
  if (min && value < *min) value = *min;
  if (max && value > *max) value = *max;
  return value;
}

std::optional<double> parse_typed(std::string_view text) {
  text = trimmed(text);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0.0;
  // The general format reads decimals and exponents but neither hexadecimal nor
  // a locale's decimal comma; an overflowing text is out of range, never inf.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string shown(double value, const NumberFormat& format) {
  const int decimals = std::clamp(format.decimals, 0, 17);
  char digits[64];
  const char* form = std::isfinite(value) && std::fabs(value) >= plain_limit ? "%.*e" : "%.*f";
  std::snprintf(digits, sizeof digits, form, decimals, value);
  std::string text(format.prefix);
  text += digits;
  text += format.suffix;
  return text;
}

namespace {

template <typename Number>
std::string shortest(Number value) {
  char digits[64];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc{} ? std::string(digits, end) : std::string();
}

}  // namespace

std::string exact_text(double value) { return shortest(value); }
std::string exact_text(float value) { return shortest(value); }

}  // namespace brevik::controls
