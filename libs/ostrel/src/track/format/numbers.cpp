#include "ostrel/track/format/numbers.hpp"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

namespace ostrel::track::format {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower_ascii(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// The parts of a decimal number as written: digits before and after the
// point and the exponent's text (sign included, may be empty).
struct DecimalParts {
  std::string_view whole;
  std::string_view fraction;
  std::string_view exponent;
};

std::size_t count_digits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - from;
}

// Splits an unsigned decimal number; none when the text is not exactly one.
std::optional<DecimalParts> split_decimal(std::string_view text) {
  DecimalParts parts;
  std::size_t at = 0;
  parts.whole = text.substr(0, count_digits(text, 0));
  at = parts.whole.size();
  if (at < text.size() && text[at] == '.') {
    parts.fraction = text.substr(at + 1, count_digits(text, at + 1));
    at += 1 + parts.fraction.size();
  }
  if (parts.whole.empty() && parts.fraction.empty()) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t digits_from = at + 1;
    if (digits_from < text.size() && (text[digits_from] == '+' || text[digits_from] == '-')) ++digits_from;
    const std::size_t digits = count_digits(text, digits_from);
    if (digits == 0) return std::nullopt;
    parts.exponent = text.substr(at + 1, digits_from + digits - at - 1);
    at = digits_from + digits;
  }
  if (at != text.size()) return std::nullopt;
  return parts;
}

// The decimal exponent of the exponent text, held within a range far beyond
// any float so that long exponents cannot overflow.
std::int64_t exponent_value(std::string_view exponent) {
  constexpr std::int64_t limit = 1'000'000'000'000;
  bool negative = false;
  std::size_t at = 0;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative = exponent[0] == '-';
    at = 1;
  }
  std::int64_t value = 0;
  for (; at < exponent.size(); ++at) {
    value = std::min(limit, value * 10 + (exponent[at] - '0'));
  }
  return negative ? -value : value;
}

// Whether a value that has no float of its size is too large (rather than too
// small): its first non-zero digit stands at 10^0 or above.
bool is_too_large(const DecimalParts& parts) {
  const std::int64_t exponent = exponent_value(parts.exponent);
  const auto first_whole = parts.whole.find_first_not_of('0');
  if (first_whole != std::string_view::npos) {
    return exponent + static_cast<std::int64_t>(parts.whole.size() - first_whole - 1) >= 0;
  }
  const auto first_fraction = parts.fraction.find_first_not_of('0');
  if (first_fraction == std::string_view::npos) return false;
  return exponent - static_cast<std::int64_t>(first_fraction + 1) >= 0;
}

// Most numbers of a file are short plain decimals ("12", "-0.5", "3.25"): their
// digits make a whole number m of at most 2^24 and they have at most 10 digits
// after the point. Then m and 10^k are both exact floats and one correctly
// rounded division gives the nearest float to m / 10^k, the value the general
// reader gives, at a fraction of its cost; it goes into `value`. False for any
// other text, which the general reader takes.
bool read_short_decimal(std::string_view body, float& value) {
  constexpr std::uint32_t largest_exact = 1u << 24;
  constexpr std::size_t most_fraction_digits = 10;
  static constexpr float powers_of_ten[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  std::uint32_t mantissa = 0;
  // Adds the digits from `at` to the mantissa; false when it grows past the exact floats.
  const auto take_digits = [&](std::size_t& at) {
    for (; at < body.size() && is_digit(body[at]); ++at) {
      mantissa = mantissa * 10 + static_cast<std::uint32_t>(body[at] - '0');
      if (mantissa > largest_exact) return false;
    }
    return true;
  };
  std::size_t at = 0;
  if (!take_digits(at) || at == 0) return false;
  std::size_t fraction = 0;
  if (at < body.size()) {
    if (body[at] != '.') return false;
    const std::size_t fraction_start = ++at;
    if (!take_digits(at)) return false;
    fraction = at - fraction_start;
    if (fraction == 0 || fraction > most_fraction_digits || at != body.size()) return false;
  }
  // A whole number is exact as it is; dividing it by 1 would give it back.
  value = fraction == 0 ? static_cast<float>(mantissa) : static_cast<float>(mantissa) / powers_of_ten[fraction];
  return true;
}

// The magnitude of any body that is not a short decimal: the words inf, infinity and
// nan, and every other decimal, into `value`; false when the body is not in the
// number syntax. Kept out of line, as most numbers of a file never come here: the
// readers they pass through stay small and quick to call.
[[gnu::noinline]] bool read_other_magnitude(std::string_view body, float& value) {
  if (equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity")) {
    value = std::numeric_limits<float>::infinity();
    return true;
  }
  if (equals_ignoring_ascii_case(body, "nan")) {
    value = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  const auto parts = split_decimal(body);
  if (!parts) return false;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = is_too_large(*parts) ? std::numeric_limits<float>::infinity() : 0.0f;
    return true;
  }
  return result.ec == std::errc{} && result.ptr == body.data() + body.size();
}

// `read_float` into `value`, false when the token is no number: a float and a flag
// apart, where an optional float is put together in memory and read back whole.
// Inline, as the first step of every number read.
inline bool read_number(std::string_view token, float& value) {
  bool negative = false;
  std::string_view body = token;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  // A short decimal starts with a digit, so it is never one of the words.
  if (!read_short_decimal(body, value) && !read_other_magnitude(body, value)) return false;
  value = std::copysign(value, negative ? -1.0f : 1.0f);
  return true;
}

std::string invalid(std::string_view kind, std::string_view what, std::string_view token) {
  return "invalid " + std::string(kind) + " for " + std::string(what) + ": '" + std::string(token) + "'";
}

// The failed result of `parse_float`, out of line like the other magnitudes.
[[gnu::noinline]] std::expected<float, ParseError> invalid_number(std::string_view token, std::size_t line,
                                                                  std::string_view what) {
  return std::unexpected(err(line, invalid("number", what, token)));
}

}  // namespace

std::optional<float> read_float(std::string_view token) {
  if (float value = 0.0f; read_number(token, value)) return value;
  return std::nullopt;
}

std::expected<float, ParseError> parse_float(std::string_view token, std::size_t line, std::string_view what) {
  if (float value = 0.0f; read_number(token, value)) return value;
  return invalid_number(token, line, what);
}

std::expected<float, ParseError> parse_next_float(WordStream& words, std::size_t line, std::string_view what) {
  const auto word = words.next();
  if (!word) return std::unexpected(err(line, std::string(what) + " needs a value"));
  return parse_float(*word, line, what);
}

std::optional<std::uint64_t> read_unsigned(std::string_view token, std::uint64_t largest) {
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : token) {
    if (!is_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (digit > largest || value > (largest - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::expected<std::uint32_t, ParseError> parse_positive(std::string_view token, std::size_t line,
                                                        std::string_view what) {
  const auto value = read_unsigned(token, std::numeric_limits<std::uint32_t>::max());
  if (!value || *value == 0) return std::unexpected(err(line, invalid("positive integer", what, token)));
  return static_cast<std::uint32_t>(*value);
}

std::expected<bool, ParseError> parse_bool(std::string_view token, std::size_t line, std::string_view what) {
  if (token == "true" || token == "yes" || token == "on" || token == "1") return true;
  if (token.empty() || token == "false" || token == "no" || token == "off" || token == "0") return false;
  return std::unexpected(err(line, invalid("bool", what, token)));
}

}  // namespace ostrel::track::format
