#include "ostrel/track/format/float_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "ostrel/track/format/numbers.hpp"

namespace ostrel::track::format {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Every pattern of the low and high ends of both signs (the smallest
// subnormals, the largest finite floats, the infinities and NaNs around them),
// the patterns around 2^24 where whole values stop being dense, and a stride
// through the rest.
std::vector<std::uint32_t> sample_patterns() {
  std::vector<std::uint32_t> patterns;
  const auto add_range = [&](std::uint32_t from, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
      patterns.push_back(from + i);
      patterns.push_back((from + i) | 0x8000'0000u);
    }
  };
  add_range(0, 40'000);
  add_range(0x0080'0000u - 20'000, 40'000);           // subnormal to normal
  add_range(0x7F80'0000u - 40'000, 40'000 + 16);     // largest floats, infinity, first NaNs
  add_range(0x4B80'0000u - 20'000, 40'000);           // around 2^24
  for (std::uint64_t bits = 0; bits <= 0xFFFF'FFFFu; bits += 4'999) patterns.push_back(static_cast<std::uint32_t>(bits));
  return patterns;
}

bool reads_back(const std::string& text, float value) {
  const auto read = read_float(text);
  if (!read) return false;
  if (std::isnan(value)) return std::isnan(*read) && std::signbit(*read) == std::signbit(value);
  return std::bit_cast<std::uint32_t>(*read) == std::bit_cast<std::uint32_t>(value);
}

TEST(FloatTextTest, BothFormsReadBackToTheSameFloatOverASampleOfBitPatterns) {
  std::size_t checked = 0;
  for (const std::uint32_t bits : sample_patterns()) {
    const float value = from_bits(bits);
    const std::string plain = plain_float(value);
    ASSERT_TRUE(reads_back(plain, value)) << std::hex << bits << " " << plain;
    const std::string trimmed = trim_float(value);
    // trim_float writes negative zero as 0, which reads as positive zero.
    ASSERT_TRUE(reads_back(trimmed, value == 0.0f ? 0.0f : value)) << std::hex << bits << " " << trimmed;
    ASSERT_EQ(trimmed.find_first_of("eE"), std::string::npos) << trimmed;
    ++checked;
  }
  EXPECT_GT(checked, 1'000'000u);
}

// The fewest fraction digits that read back, printed from the exact value:
// the nearest text with that many digits is the shortest positional text.
std::string shortest_fixed_by_search(float value) {
  char buffer[128];
  for (int digits = 0;; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) return buffer;
  }
}

// The fewest significant digits that read back, laid out positionally with
// zeros up to the decimal point.
std::string shortest_whole_by_search(float value) {
  char buffer[128];
  for (int digits = 0;; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) != value) continue;
    const std::string text = buffer;
    const auto e = text.find('e');
    std::string mantissa;
    for (const char c : text.substr(0, e)) {
      if (c != '.') mantissa += c;
    }
    const int exponent = std::atoi(text.c_str() + e + 1);
    const bool negative = mantissa.front() == '-';
    if (negative) mantissa.erase(0, 1);
    mantissa.append(static_cast<std::size_t>(exponent + 1) - mantissa.size(), '0');
    return (negative ? "-" : "") + mantissa;
  }
}

TEST(FloatTextTest, WritesTheShortestPositionalText) {
  for (std::uint64_t bits = 1; bits <= 0xFFFF'FFFFu; bits += 60'013) {
    const float value = from_bits(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value)) continue;
    if (value != std::trunc(value)) {
      ASSERT_EQ(trim_float(value), shortest_fixed_by_search(value)) << std::hex << bits;
      ASSERT_EQ(plain_float(value), trim_float(value)) << std::hex << bits;
    } else if (value != 0.0f) {
      ASSERT_EQ(plain_float(value), shortest_whole_by_search(value)) << std::hex << bits;
    }
  }
}

TEST(FloatTextTest, TrimFloatWritesWholeValuesAsExactIntegers) {
  const std::pair<float, const char*> cases[] = {
      {120.0f, "120"},
      {-3.0f, "-3"},
      {-0.0f, "0"},
      {0.0f, "0"},
      {0.25f, "0.25"},
      {0.1f, "0.1"},
      {1.5f, "1.5"},
      {0.0000001f, "0.0000001"},
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216"},
      {1e10f, "10000000000"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
      {-std::numeric_limits<float>::max(), "-340282346638528859811704183484516925440"},
      {infinity, "inf"},
      {-infinity, "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "-NaN"},
      {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(trim_float(value), text) << text;
}

TEST(FloatTextTest, PlainFormKeepsNegativeZeroAndShortensLargeWholeValues) {
  const std::pair<float, const char*> cases[] = {
      {-0.0f, "-0"},
      {0.0f, "0"},
      {120.0f, "120"},
      {16777216.0f, "16777216"},
      {1e10f, "10000000000"},
      {std::numeric_limits<float>::max(), "340282350000000000000000000000000000000"},
      {-1e38f, "-100000000000000000000000000000000000000"},
      {0.25f, "0.25"},
      {infinity, "inf"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "-NaN"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(plain_float(value), text) << text;
  // The two forms of a large whole value differ: exact digits against shortest.
  EXPECT_EQ(trim_float(1e38f), "99999996802856924650656260769173209088");
  EXPECT_EQ(plain_float(1e38f), "100000000000000000000000000000000000000");
}

}  // namespace
}  // namespace ostrel::track::format
