/*
 * Checks the UTF-8 helpers on well-formed text, on malformed bytes and on random mixtures of both.
 * The fixed cases pin down what counts as white space, which sequences decode, and that a
 * malformed byte stands as one character of its own. The random test at the end compares the
 * trimming and splitting functions with a plain splitter built on decode_utf8, so a mistake in
 * that decoder would mislead both sides; the fixed decoding cases cover it.
 */
#include "tamsel/unicode.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tamsel {
namespace {

TEST(UnicodeTest, TrimRemovesEveryWhiteSpaceKindAtBothEnds) {
  // Tab, no-break space, ideographic space, line separator and narrow no-break space.
  const std::string text = "\t\u00A0\u3000 word  inside \u2028\u202F\r\n";
  EXPECT_EQ(trim(text), "word  inside");
  EXPECT_EQ(trim_start(text), "word  inside \u2028\u202F\r\n");
  EXPECT_EQ(trim_end(text), "\t\u00A0\u3000 word  inside");
}

TEST(UnicodeTest, TrimKeepsCharactersThatAreNotWhiteSpace) {
  // Zero width space and the byte order mark have no White_Space property.
  EXPECT_EQ(trim("\u200Bx\uFEFF"), "\u200Bx\uFEFF");
  // U+2000 and U+200A are the two ends of a run of space characters; U+200B, just past it, is kept
  // above.
  EXPECT_EQ(trim("\u2000\u200Ax\u200A"), "x");
}

TEST(UnicodeTest, MalformedBytesAreTextNotWhiteSpace) {
  const std::string text = " \xC2 \xE3\x80 ";
  // Only the outer spaces go. The space after \xC2 is no continuation byte, so it stays a
  // character of its own inside the text.
  EXPECT_EQ(trim(text), "\xC2 \xE3\x80");
  EXPECT_FALSE(is_valid_utf8(text));
  // Three spaces and three malformed bytes, each counted as one.
  EXPECT_EQ(count_chars(text), 6u);
}

TEST(UnicodeTest, DecodeRefusesOverlongSurrogateAndOutOfRangeForms) {
  // In order: an overlong two-byte form, an overlong three-byte form, the surrogate U+D800,
  // U+110000 just past the last code point, and a four-byte form cut short.
  for (const std::string bad : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98"}) {
    EXPECT_FALSE(decode_utf8(bad, 0).has_value()) << bad.size();
  }
  const auto emoji = decode_utf8("\xF0\x9F\x98\x80", 0);
  ASSERT_TRUE(emoji.has_value());
  EXPECT_EQ(emoji->value, U'\U0001F600');
  EXPECT_EQ(emoji->length, 4u);
}

TEST(UnicodeTest, CountCharsCountsCodePoints) {
  EXPECT_EQ(count_chars(""), 0u);
  EXPECT_EQ(count_chars("a\u00E9\u3042\U0001F600"), 4u);
}

TEST(UnicodeTest, ToValidUtf8ReplacesEachMalformedByteAndKeepsTheRest) {
  EXPECT_EQ(to_valid_utf8("plain \u00E9\U0001F600"), "plain \u00E9\U0001F600");
  // The literal is split because a hex escape takes every hex digit after it, and "b" is one.
  EXPECT_EQ(to_valid_utf8("a\xFF" "b"), "a\uFFFDb");
  EXPECT_EQ(to_valid_utf8("\xC3"), "\uFFFD");                   // truncated at the end
  EXPECT_EQ(to_valid_utf8("\xE3\x81" "z"), "\uFFFD\uFFFDz");       // truncated inside
  EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // a surrogate
  EXPECT_TRUE(is_valid_utf8(to_valid_utf8("\x80\xC0\xF5\xF8x")));
}

TEST(UnicodeTest, SplitWhiteSpaceGivesWordsBetweenAnyWhiteSpace) {
  const auto words = split_white_space("  one\u3000two\t\tthree\u00A0");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], "one");
  EXPECT_EQ(words[1], "two");
  EXPECT_EQ(words[2], "three");
  EXPECT_TRUE(split_white_space(" \u2029 ").empty());
  EXPECT_TRUE(is_blank(" \u2029 "));
  EXPECT_FALSE(is_blank(" . "));
}

// Splits by decoding every character in turn: slow, but plainly right.
std::vector<std::string_view> split_by_decoding(std::string_view text) {
  // The views point into the given text, so the caller must keep it alive.
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8(text, i);
    // A malformed byte advances by one and stays part of the word around it.
    const std::size_t length = decoded ? decoded->length : 1;
    if (decoded && is_white_space(decoded->value)) {
      // Adjacent white space leaves i equal to start, so no empty word is added.
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + length;
    }
    i += length;
  }
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

// Malformed sequences next to white space must not hide it or be taken for it.
TEST(UnicodeTest, SplitAndTrimAgreeWithDecodingEveryCharacterOnMixedBytes) {
  // Several pieces are the first bytes of white space, and joining pieces can complete one:
  // "\xE2\x80" followed by "\x80" is U+2000.
  const std::vector<std::string> pieces = {"a", " ", "\t", "\r", "\u2028", "\u3000", "\u00A0", "\u0085", "\u00E9",
                                           "\xF0", "\xE2\x80", "\x80", "\xC2", "\xE2", "\xF0\x9F\x8E\xB5"};
  std::mt19937 random(7);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < count; ++i) text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    const auto expected = split_by_decoding(text);
    ASSERT_EQ(split_white_space(text), expected) << text;
    const std::string_view trimmed = trim(text);
    EXPECT_EQ(is_blank(text), expected.empty()) << text;
    if (expected.empty()) {
      EXPECT_TRUE(trimmed.empty()) << text;
      EXPECT_TRUE(trim_start(text).empty()) << text;
      EXPECT_TRUE(trim_end(text).empty()) << text;
    } else {
      // Compares addresses as well as text, so an equal word found elsewhere in the string would
      // not pass.
      const char* first = expected.front().data();
      const char* last_end = expected.back().data() + expected.back().size();
      EXPECT_EQ(trimmed.data(), first) << text;
      EXPECT_EQ(trimmed.data() + trimmed.size(), last_end) << text;
      // Each end alone, the other left as it was.
      EXPECT_EQ(trim_start(text), std::string_view(first, text.data() + text.size())) << text;
      EXPECT_EQ(trim_end(text), std::string_view(text.data(), last_end)) << text;
    }
  }
}

}  // namespace
}  // namespace tamsel
