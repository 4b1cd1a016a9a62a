/*
 * Checks the helpers that cut a line into directives, words, or a first word and its rest, and the
 * renaming of names through a map. The cutting functions share one rule: Unicode white space
 * separates words just as ASCII does, while malformed bytes count as part of a word. They differ
 * in how much white space they remove around the parts, which the tables below pin down.
 */
#include "ostrel/track/format/tokens.hpp"

#include <gtest/gtest.h>

#include "ostrel/track/format/rename.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::format {
namespace {

using Texts = std::vector<std::string_view>;

TEST(SplitDirectivesTest, CutsAtEveryAtFollowedByALetter) {
  // Text before the first directive is dropped, and an '@' with no letter after it cuts nothing,
  // so 'sine@2' stays whole and '@5' gives no directive. Quotes give no protection: "mail@home" is
  // cut in two.
  const std::pair<const char*, Texts> cases[] = {
      {"@volume 0.5 @pan -0.2", {"volume 0.5", "pan -0.2"}},
      {"@mute @solo", {"mute", "solo"}},
      {"@wave sine@2", {"wave sine@2"}},
      {"@ @x", {"x"}},
      {"@5", {}},
      {"", {}},
      {"lead in @a", {"a"}},
      {"@text \"mail@home\"", {"text \"mail", "home\""}},
      {"@a\u3000@b", {"a", "b"}},
      {"@", {}},
      {"@Z", {"Z"}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(split_directives(line), expected) << line;
}

TEST(WordStreamTest, TakesPeeksAndJoinsTheRest) {
  // Space, U+00A0 and the next word show that a mixed run is one gap. peek leaves the word in
  // place for next, and joining the rest shrinks the two spaces between c and d to one.
  WordStream words("a \u00A0b\tc  d");
  EXPECT_EQ(words.peek(), "a");
  EXPECT_EQ(words.next(), "a");
  EXPECT_EQ(words.next(), "b");
  EXPECT_EQ(words.take_rest_joined(), "c d");
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(words.next(), std::nullopt);
  EXPECT_EQ(words.peek(), std::nullopt);
}

// Unicode and ASCII white space, malformed bytes and characters that only look
// like white space.
const char* const word_texts[] = {
    "", " ", "a", " a ", "a\u3000b", "\u00A0\u00A0x", "x\u2028y\u0085z", "\xC2 \xA0", "\xE3\x80", "\xFF" "b c",
    "\u200Bx y", "t\tu\nv\rw\fx\vy", "\u00E9t\u00E9 d\u00E9", "1 2.5 \"la la\"  ", "\xC2\x85q",
    // ASCII and other white space mixed between words.
    "a \u3000 b", "a\t\u00A0\tb \u2028", "a  \xC2 b", "a \u00E9", "a \u3000",
};

TEST(WordStreamTest, GivesTheWordsOfSplittingAtWhiteSpace) {
  // tamsel::split_white_space is the reference here: taking words one at a time must give the same
  // list as splitting the whole text at once.
  for (const char* text : word_texts) {
    WordStream words(text);
    std::vector<std::string_view> taken;
    while (const auto word = words.next()) taken.push_back(*word);
    EXPECT_EQ(taken, tamsel::split_white_space(text)) << text;
  }
}

// A text and the two parts it is cut into.
using Cut = std::pair<const char*, std::pair<std::string_view, std::string_view>>;

TEST(SplitKeywordTest, CutsAtTheFirstWhiteSpaceAndTrimsTheRest) {
  // A directive that starts with white space gets an empty keyword, since the cut falls at its
  // very first character; the rest is trimmed at both ends.
  const Cut cases[] = {
      {"volume 0.5", {"volume", "0.5"}},
      {"mute", {"mute", ""}},
      {"effect\u3000 reverb hall ", {"effect", "reverb hall"}},
      {" pan 1", {"", "pan 1"}},
      {"\u00A0pan", {"", "pan"}},
      {"", {"", ""}},
      {"\xFFx y", {"\xFFx", "y"}},
  };
  for (const auto& [directive, expected] : cases) EXPECT_EQ(split_keyword(directive), expected) << directive;
}

// The rest starts after the one white-space character that ends the word, whatever
// its length in bytes; malformed bytes belong to the word.
TEST(SplitFirstWordTest, CutsAtTheFirstWhiteSpaceCharacter) {
  // Unlike split_keyword, the rest is not trimmed: 'a  b' leaves ' b'. U+3000 takes three bytes
  // and must be skipped whole, or the rest would start with broken bytes. U+200B is not white
  // space and stays in the word.
  const Cut cases[] = {
      {"volume 0.5", {"volume", "0.5"}},
      {"one", {"one", ""}},
      {"", {"", ""}},
      {"a  b", {"a", " b"}},
      {"a\u3000b c", {"a", "b c"}},
      {"x\u2028  y", {"x", "  y"}},
      {"a\u00A0\u00A0b", {"a", "\u00A0b"}},
      {"\u00E9t\u00E9 d", {"\u00E9t\u00E9", "d"}},
      {"\xC2\x85q r", {"", "q r"}},
      {"\xFFx y", {"\xFFx", "y"}},
      {"\xE3\x80 z", {"\xE3\x80", "z"}},
      {"\u200Bx\ty", {"\u200Bx", "y"}},
  };
  for (const auto& [line, expected] : cases) {
    const auto [word, rest] = split_first_word(line);
    EXPECT_EQ(std::pair(word, rest), expected) << line;
  }
}

TEST(RenameTest, ReplacesOnlyNamesThatAreKeys) {
  // Only a whole name that is a key changes. The optional form renames the value it holds and
  // leaves an unset one unset.
  const RenameMap renames{{"lead", "lead2"}, {"pad", "warm"}};
  std::string name = "lead";
  rename(name, renames);
  EXPECT_EQ(name, "lead2");
  std::string other = "bass";
  rename(other, renames);
  EXPECT_EQ(other, "bass");
  std::optional<std::string> unset;
  rename(unset, renames);
  EXPECT_EQ(unset, std::nullopt);
  std::optional<std::string> set = "pad";
  rename(set, renames);
  EXPECT_EQ(set, "warm");
  std::string kept = "lead";
  rename(kept, {});
  EXPECT_EQ(kept, "lead");
}

}  // namespace
}  // namespace ostrel::track::format
