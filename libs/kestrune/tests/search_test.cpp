/*
 * Checks the search functions and the state of the search bar. Finding and replacing ignore case
 * and count in characters, but finding reports overlapping matches while replacing consumes each
 * match. The bar holds the query being typed apart from the active term, and jumps use only the
 * latter.
 */
#include "kestrune/search.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::search::Search;
using kestrune::search::Selection;
namespace search = kestrune::search;

TEST(FindMatches, IgnoresCaseAndReportsOverlaps) {
  struct Case {
    const char* text;
    const char* term;
    std::vector<std::size_t> found;
  };
  // In the emoji case the second match is at 3, since each emoji counts as one character. An empty
  // term matches nothing rather than every position.
  const Case cases[] = {
      {"ABC abc Abc", "abc", {0, 4, 8}},
      {"aaaa", "aa", {0, 1, 2}},
      {"Ärger ärger", "äRGER", {0, 6}},
      {"\U0001F3B5x \U0001F3B5X", "\U0001F3B5x", {0, 3}},
      {"\u212Aelvin", "kELVIN", {0}},  // the Kelvin sign lower-cases to k
      {"ab", "abc", {}},
      {"ab", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(search::find_matches(c.text, c.term), c.found) << c.text << " / " << c.term;
}

TEST(ReplaceAll, LeftToRightWithoutOverlaps) {
  struct Case {
    const char* text;
    const char* term;
    const char* replacement;
    std::pair<std::string, std::size_t> result;
  };
  // The match at 0 uses up two letters of "aaa" and leaves one, hence "ba" and a count of 1.
  // Replacements are not searched again: "aaaa" becomes "aa", not "a".
  const Case cases[] = {
      {"aaa", "aa", "b", {"ba", 1}},
      {"aaaa", "aa", "a", {"aa", 2}},
      {"Foo foo", "FOO", "bär", {"bär bär", 2}},
      {"abc", "x", "y", {"abc", 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(search::replace_all(c.text, c.term, c.replacement), c.result) << c.text;
  // The third argument is a count: two characters from position 1 are "ñb". A count past the end
  // is cut to what is left.
  EXPECT_EQ(search::replace_range("añbc", 1, 2, "X"), "aXc");
  EXPECT_EQ(search::replace_range("abc", 2, 9, "X"), "abX");
}

TEST(Search, OpenKeepsTheQueryWithoutASelection) {
  Search bar;
  bar.open("word", true);
  EXPECT_EQ(bar.query, "word");
  EXPECT_TRUE(bar.is_open && bar.replace_mode && bar.focus_request);
  bar.open("", false);
  EXPECT_EQ(bar.query, "word");
  EXPECT_FALSE(bar.replace_mode);
}

TEST(Search, JumpsWrapBothWays) {
  Search bar;
  const std::string text = "ab xx ab xx ab";
  EXPECT_EQ(bar.jump_to_match(text, 0, 0, true), std::nullopt);  // no active term yet
  bar.active_term = "AB";
  // Matches start at 0, 6 and 12. The one at 6 starts right at the caret and is skipped, so
  // repeated jumps move on. The result gives the match's end first, then its start.
  EXPECT_EQ(bar.jump_to_match(text, 6, 6, true), (Selection{14, 12}));  // strictly after the caret
  EXPECT_EQ(bar.jump_to_match(text, 12, 12, true), (Selection{2, 0}));  // wraps to the first
  EXPECT_EQ(bar.jump_to_match(text, 2, 0, false), (Selection{14, 12}));  // selection over the first: to the last
  // Going back measures from the start of the selection, 6, so the selected match is not found
  // again.
  EXPECT_EQ(bar.jump_to_match(text, 8, 6, false), (Selection{2, 0}));
  bar.active_term = "zz";
  EXPECT_EQ(bar.jump_to_match(text, 0, 0, true), std::nullopt);
}

}  // namespace
