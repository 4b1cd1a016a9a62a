/*
 * Checks the readers that turn words of a track into floats, positive integers, unsigned integers
 * and booleans. The parsing functions take a line number and a field name and put both into the
 * error they return, while the plain readers return an empty optional. Float results are mostly
 * compared bit by bit, and short decimals are also held against the standard library's reader.
 * Reading from a word stream moves it forward, so there the order of calls matters.
 */
#include "ostrel/track/format/numbers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::track::format {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// Comparing bits tells -0 from +0, which == treats as equal, and demands the exact rounding
// instead of a near value.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

struct FloatCase {
  std::string token;
  float expected;
};

// Numbers out of range are accepted, not refused: 1e39 is above the largest float and becomes
// infinity, while 1e-46 is below half the smallest subnormal and becomes 0. The last case has an
// exponent too large for a 64-bit integer, so reading the exponent must not overflow.
TEST(ParseFloatTest, AcceptsTheNumberSyntax) {
  const FloatCase cases[] = {
      {"1e3", 1000.0f},      {".5", 0.5f},          {"5.", 5.0f},         {"+2", 2.0f},
      {"5.25", 5.25f},       {"-3", -3.0f},         {"1E-2", 0.01f},      {"2e+1", 20.0f},
      {"007", 7.0f},         {"1e39", infinity},    {"-1e39", -infinity}, {"INF", infinity},
      {"-Infinity", -infinity}, {"+inF", infinity}, {"1e-46", 0.0f},      {"0.1", 0.1f},
      {"340282346638528859811704183484516925440", std::numeric_limits<float>::max()},
      {"1e99999999999999999999999", infinity},
  };
  for (const auto& [token, expected] : cases) {
    const auto value = parse_float(token, 1, "x");
    ASSERT_TRUE(value.has_value()) << token;
    EXPECT_EQ(bits(*value), bits(expected)) << token;
  }
}

// A minus sign survives even when the digits are zero or the value is too small to hold. The
// exponent must not turn a zero into something else: 0e999999 stays 0 and does not become
// infinity.
TEST(ParseFloatTest, ZerosAndTinyValuesKeepTheirSign) {
  EXPECT_EQ(bits(*parse_float("-0", 1, "x")), bits(-0.0f));
  EXPECT_EQ(bits(*parse_float("-1e-99999999999", 1, "x")), bits(-0.0f));
  EXPECT_EQ(bits(*parse_float("0e999999", 1, "x")), bits(0.0f));
  EXPECT_EQ(bits(*parse_float("-.000", 1, "x")), bits(-0.0f));
}

// NaN is unequal to itself, so the check uses isnan. The sign and payload of the result are left
// open.
TEST(ParseFloatTest, NanInAnyCaseIsANan) {
  for (const char* token : {"nan", "NaN", "-NAN", "+nan"}) {
    const auto value = parse_float(token, 1, "x");
    ASSERT_TRUE(value.has_value()) << token;
    EXPECT_TRUE(std::isnan(*value)) << token;
  }
}

TEST(ParseFloatTest, RoundsToNearestWithTiesToEven) {
  // 16777217 lies halfway between 16777216 and 16777218: the even mantissa wins.
  EXPECT_EQ(*parse_float("16777217", 1, "x"), 16777216.0f);
  // 16777219 lies halfway between 16777218 and 16777220, and this time the upper neighbour has the
  // even mantissa. Together with the case above, this shows that ties are not simply rounded down.
  EXPECT_EQ(*parse_float("16777219", 1, "x"), 16777220.0f);
  // A tiny amount past the halfway point must round up, so digits far behind the point cannot be
  // thrown away before the tie is decided.
  EXPECT_EQ(*parse_float("16777217.000001", 1, "x"), 16777218.0f);
  // Half the smallest subnormal rounds to zero, a hair above it to the subnormal.
  const float smallest = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(bits(*parse_float("7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46", 1, "x")), 0u);
  EXPECT_EQ(*parse_float("7.0064923216240854e-46", 1, "x"), smallest);
  // The largest float plus half its last place rounds up to infinity.
  EXPECT_EQ(*parse_float("340282356779733661637539395458142568448", 1, "x"), infinity);
  // One less than the tie stays at the largest float, so all 39 digits have to count.
  EXPECT_EQ(*parse_float("340282356779733661637539395458142568447", 1, "x"), std::numeric_limits<float>::max());
}

TEST(ParseFloatTest, RefusesEverythingElseNamingTheToken) {
  // A token must be a number from its first character to its last. A good start is not enough, as
  // in "1f", "1.5.2" or "1 ", and neither are two signs, a lone sign, a lone point, an exponent
  // without digits or a digit outside ASCII.
  for (const std::string token : {"1,5", "0x10", "1_000", ".", "e5", "", "+", "-", "1e", "1e+", "+-1", "--1", " 1",
                                  "1 ", "nan(1)", "infin", "1.5.2", "1e5.0", "５", "in", "1f", "0b1", "++1"}) {
    const auto value = parse_float(token, 4, "volume");
    ASSERT_FALSE(value.has_value()) << token;
    EXPECT_EQ(value.error(), err(4, "invalid number for volume: '" + token + "'"));
  }
}

// The value the general decimal reader gives, the reference for short decimals.
std::optional<float> from_chars_value(std::string_view token) {
  float value = 0.0f;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
  // Both checks are needed: from_chars stops at the first character it cannot use and still
  // reports success, so an unread rest has to count as failure. It also takes no leading plus,
  // which is why the tokens compared with it have either a minus or no sign.
  if (result.ec != std::errc{} || result.ptr != token.data() + token.size()) return std::nullopt;
  return value;
}

TEST(ReadFloatTest, ShortDecimalsReadAsTheGeneralReaderReadsThem) {
  // Edges of the short form: the largest exact whole number, one past it, ten digits
  // after the point and eleven, halfway cases and leading zeros.
  const std::string edges[] = {
      "0", "00", "0.0", "1", "16777216", "16777217", "16777218", "16777215.5", "1677721.65", "0.1", "0.2",
      "0.3", "0.7", "0.9999999999", "0.99999999995", "1.0000000001", "0.0000000001", "0.00000000001",
      "9999999.999", "0000000000000000016777216", "2.5", "3.14159", "0.3333333333", "1234567.8",
  };
  for (const std::string& edge : edges) {
    // The negated form also covers "-0" and "-0.0", where the sign shows only in the bits.
    for (const std::string& token : {edge, "-" + edge}) {
      const auto expected = from_chars_value(token);
      ASSERT_TRUE(expected.has_value()) << token;
      const auto value = read_float(token);
      ASSERT_TRUE(value.has_value()) << token;
      EXPECT_EQ(bits(*value), bits(*expected)) << token;
    }
  }
  // Every split of many whole numbers into whole and fraction digits.
  for (std::uint32_t number = 0; number < 40'000'000; number += 9'973) {
    // For 9973 this gives 9.973, 99.73 and 997.3. The point starts after the first digit and stops
    // before the last, so both sides have digits; the number 0 has one digit and gives no token.
    const std::string digits = std::to_string(number);
    for (std::size_t point = 1; point < digits.size(); ++point) {
      const std::string token = digits.substr(0, point) + "." + digits.substr(point);
      ASSERT_EQ(bits(*read_float(token)), bits(*from_chars_value(token))) << token;
    }
  }
}

TEST(ParseNextFloatTest, TakesOneWordOrSaysAValueIsNeeded) {
  // The stream keeps its place between calls. The second call uses up "nope" although it fails, so
  // the third finds no word left and reports a missing value instead of a bad one.
  WordStream words("0.5 nope");
  EXPECT_EQ(*parse_next_float(words, 2, "pan"), 0.5f);
  EXPECT_EQ(parse_next_float(words, 2, "pan").error(), err(2, "invalid number for pan: 'nope'"));
  EXPECT_EQ(parse_next_float(words, 2, "pan").error(), err(2, "pan needs a value"));
}

TEST(ParsePositiveTest, AcceptsDigitsFromOneToTheLargestUnsigned) {
  // Leading zeros and one plus sign are allowed, and 4294967295 is the largest value 32 bits can
  // hold.
  const std::pair<const char*, std::uint32_t> cases[] = {{"1", 1}, {"007", 7}, {"+7", 7}, {"4294967295", 4294967295u}};
  for (const auto& [token, expected] : cases) EXPECT_EQ(parse_positive(token, 1, "n"), expected) << token;
}

TEST(ParsePositiveTest, RefusesZeroSignsOverflowAndFractions) {
  // "000" consists of digits but its value is 0, so the value has to be checked as well as the
  // characters. 4294967296 is one past the limit and would wrap to 0 in 32 bits. A failure of any
  // kind gives the same message.
  for (const std::string token : {"0", "-3", "+", "-", "", "4294967296", "99999999999999999999999", "2.0", "++1", "1e2", "000"}) {
    const auto value = parse_positive(token, 3, "count");
    ASSERT_FALSE(value.has_value()) << token;
    EXPECT_EQ(value.error(), err(3, "invalid positive integer for count: '" + token + "'"));
  }
}

// The limit itself is still accepted. One more than the 64-bit maximum would wrap to 0, so
// overflow must be noticed before the next digit is added. With a limit of 0, "0" passes and "1"
// does not.
TEST(ReadUnsignedTest, HoldsTheLimitExactly) {
  EXPECT_EQ(read_unsigned("18446744073709551615", std::numeric_limits<std::uint64_t>::max()),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(read_unsigned("18446744073709551616", std::numeric_limits<std::uint64_t>::max()), std::nullopt);
  EXPECT_EQ(read_unsigned("0", 0), 0u);
  EXPECT_EQ(read_unsigned("1", 0), std::nullopt);
}

TEST(ParseBoolTest, ReadsTheWordsExactly) {
  // An empty word counts as false, not as an error. Matching is by exact case, so "ON" is refused
  // below although "on" is accepted.
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"yes", true},  {"on", true},  {"1", true},
                                                {"false", false}, {"no", false}, {"off", false}, {"0", false},
                                                {"", false}};
  for (const auto& [token, expected] : cases) EXPECT_EQ(parse_bool(token, 1, "mute"), expected) << token;
  for (const std::string token : {"True", "y", "ON", "2"}) {
    EXPECT_EQ(parse_bool(token, 6, "mute").error(), err(6, "invalid bool for mute: '" + token + "'"));
  }
}

}  // namespace
}  // namespace ostrel::track::format
