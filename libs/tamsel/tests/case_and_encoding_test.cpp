/*
 * Checks `to_lower` on single characters of several scripts, and `encode_utf8` both against
 * `decode_utf8` and for values that have no encoding. Characters are compared as 32-bit integers,
 * so a failure shows code points.
 */
#include "tamsel/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tamsel {
namespace {

TEST(ToLowerTest, MapsUpperCaseLettersOfManyScripts) {
  struct Case {
    char32_t upper;
    char32_t lower;
  };
  // U+0130 and U+212A, the Kelvin sign, start beyond ASCII and land on ASCII letters; U+10400
  // needs more than 16 bits.
  for (const Case& c : {Case{U'A', U'a'}, Case{U'Z', U'z'}, Case{U'\u00C4', U'\u00E4'}, Case{U'\u00D6', U'\u00F6'},
                        Case{U'\u00DC', U'\u00FC'}, Case{U'\u0130', U'i'}, Case{U'\u212A', U'k'},
                        Case{U'\u03A3', U'\u03C3'}, Case{U'\u0414', U'\u0434'}, Case{U'\u0100', U'\u0101'},
                        Case{U'\u0178', U'\u00FF'}, Case{U'\U00010400', U'\U00010428'}}) {
    EXPECT_EQ(static_cast<std::uint32_t>(to_lower(c.upper)), static_cast<std::uint32_t>(c.lower))
        << static_cast<std::uint32_t>(c.upper);
  }
}

TEST(ToLowerTest, KeepsCharactersWithoutALowerCaseForm) {
  // Lower-case letters, digits, signs, the odd members of an alternating run and the
  // sharp s (whose mapping changes only the upper case) stay as they are.
  for (const char32_t c : {U'a', U'0', U'@', U' ', U'\u00E4', U'\u0101', U'\u00DF', U'\u3042', U'\U0001F600'}) {
    EXPECT_EQ(static_cast<std::uint32_t>(to_lower(c)), static_cast<std::uint32_t>(c));
  }
}

TEST(EncodeUtf8Test, EncodesEachLengthAndDecodesBack) {
  // One character for each length from one to four bytes, then the highest code point.
  for (const char32_t c : {U'a', U'\u00E4', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
    const std::string bytes = encode_utf8(c);
    const auto decoded = decode_utf8(bytes, 0);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(static_cast<std::uint32_t>(decoded->value), static_cast<std::uint32_t>(c));
    EXPECT_EQ(decoded->length, bytes.size());
  }
  // The round trip alone would pass if both directions shared a mistake; the literal pins the
  // bytes themselves.
  EXPECT_EQ(encode_utf8(U'\u00E4'), "\u00E4");
}

TEST(EncodeUtf8Test, ReplacesValuesThatAreNotCharacters) {
  // The first surrogate and the first value past U+10FFFF are cast from integers, as a character
  // literal cannot name them.
  EXPECT_EQ(encode_utf8(static_cast<char32_t>(0xD800)), "\uFFFD");
  EXPECT_EQ(encode_utf8(static_cast<char32_t>(0x110000)), "\uFFFD");
}

}  // namespace
}  // namespace tamsel
