#include "kestrune/brackets.hpp"
#include "kestrune/carets.hpp"
#include "kestrune/wrap.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::brackets::BracketPair;
using kestrune::carets::CaretEdit;
namespace brackets = kestrune::brackets;
namespace carets = kestrune::carets;

TEST(Brackets, MatchesEachKindOnItsOwn) {
  struct Case {
    const char* text;
    std::size_t caret;
    std::optional<BracketPair> pair;
  };
  const Case cases[] = {
      {"(a)(b)", 3, BracketPair{3, 5}},    // between ) and (: the one after the caret
      {"(a)", 3, BracketPair{0, 2}},       // the one before the caret
      {"a(b[c)d]", 1, BracketPair{1, 5}},  // [ and ] ignored
      {"((x)", 0, std::nullopt},           // unmatched
      {"ñ{\U0001F3B5}", 1, BracketPair{1, 3}},
      {"ñ{\U0001F3B5}", 4, BracketPair{1, 3}},
      {"", 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(brackets::find_matching_bracket(c.text, c.caret), c.pair) << c.text;
  EXPECT_EQ(brackets::bracket_at(U"{[}]}", 0), (BracketPair{0, 2}));
  EXPECT_EQ(brackets::bracket_at(U"{[}]}", 9), std::nullopt);
}

TEST(Wrap, RowsOfAWrappedLine) {
  const std::vector<kestrune::wrap::Row> rows{{0, 0, 4}, {1, 0, 6}, {1, 6, 10}, {2, 0, 0}};
  EXPECT_EQ(kestrune::wrap::visible_end(U"word  more", rows[1]), 4u);
  EXPECT_EQ(kestrune::wrap::visible_end(U"word  more", rows[2]), 10u);
  EXPECT_EQ(kestrune::wrap::visible_end(U"      more", rows[1]), 0u);
  using Located = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(kestrune::wrap::locate(rows, 1, 7), (Located{2, 1}));
  EXPECT_EQ(kestrune::wrap::locate(rows, 1, 10), (Located{2, 4}));
  EXPECT_EQ(kestrune::wrap::locate(rows, 7, 3), (Located{0, 3}));
}

TEST(Carets, TakenFindsTheSingleEdit) {
  EXPECT_EQ(carets::taken("abc", "abc"), std::nullopt);
  EXPECT_EQ(carets::taken("abc", "abXc"), (CaretEdit{"X", 2, 0}));
  EXPECT_EQ(carets::taken("abc", "ac"), (CaretEdit{"", 1, 1}));
  EXPECT_EQ(carets::taken("añc", "a\U0001F3B5c"), (CaretEdit{"\U0001F3B5", 1, 1}));
}

TEST(Carets, SpreadReplaysAtEveryCaret) {
  struct Case {
    std::string before;  // the text before the primary edit
    std::string after;   // the text the primary edit left
    std::size_t old_caret;
    std::size_t caret;
    std::vector<std::size_t> extras;
    std::string text;
    std::size_t final_caret;
    std::vector<std::size_t> final_extras;
  };
  const Case cases[] = {
      // Typing at 3 with an extra caret at 10.
      {"0123456789abc", "012x3456789abc", 3, 4, {10}, "012x3456789xabc", 4, {12}},
      // Backspace before every caret.
      {"ab\ncd\nef", "a\ncd\nef", 2, 1, {5, 8}, "a\nc\ne", 1, {3, 5}},
      // A caret before the primary one moves the primary one too.
      {"aaaa", "aaaXa", 3, 4, {1}, "aXaaXa", 5, {2}},
      // Carets past the end are clamped rather than turning a range inside out.
      {"ab", "abc", 2, 3, {40}, "abcc", 3, {4}},
  };
  for (const Case& c : cases) {
    std::string text = c.after;
    std::vector<std::size_t> extras = c.extras;
    const auto edit = carets::taken(c.before, c.after);
    ASSERT_TRUE(edit);
    EXPECT_EQ(carets::spread(text, *edit, c.old_caret, c.caret, extras), c.final_caret) << c.before;
    EXPECT_EQ(text, c.text) << c.before;
    EXPECT_EQ(extras, c.final_extras) << c.before;
  }
}

}  // namespace
