/*
 * Checks the word operations on plain strings, without an editor: sorting characters into kinds,
 * skipping by word, changing case and swapping neighbouring words. Positions are character counts,
 * not byte offsets. The two rewriting operations give the whole new text with the selection to set
 * in it, or nothing when there is no change to make.
 */
#include "kestrune/wordops.hpp"
#include "kestrune/chars.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::wordops::CaseStyle;
using kestrune::wordops::Rewrite;
namespace wordops = kestrune::wordops;

// Kind 0 is white space, including the ideographic space 0x3000, 1 is letters and digits of
// different scripts, and 2 is the rest, with the underscore among it.
TEST(CharKind, SortsCharacters) {
  EXPECT_EQ(wordops::char_kind(U' '), 0);
  EXPECT_EQ(wordops::char_kind(U'\n'), 0);
  EXPECT_EQ(wordops::char_kind(0x3000), 0);
  EXPECT_EQ(wordops::char_kind(U'x'), 1);
  EXPECT_EQ(wordops::char_kind(U'7'), 1);
  EXPECT_EQ(wordops::char_kind(U'ж'), 1);
  EXPECT_EQ(wordops::char_kind(U'_'), 2);
  EXPECT_EQ(wordops::char_kind(U'+'), 2);
}

// An underscore is a run of its own here: from 3 in "foo_bar baz" forward stops at 4. Backward
// from 8 passes the space, then "bar", and stops at 4. A start beyond the end, such as 40 in "ab",
// counts as the end.
TEST(Skip, PassesWhiteSpaceThenOneRun) {
  struct Case {
    const char* text;
    std::size_t from;
    std::size_t forward;
    std::size_t backward;
  };
  const Case cases[] = {
      {"foo_bar baz", 0, 3, 0},
      {"foo_bar baz", 3, 4, 0},
      {"foo_bar baz", 8, 11, 4},
      {"  ==x", 0, 4, 0},
      {"ab   ", 5, 5, 0},
      {"ab", 40, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordops::skip_forward(c.text, c.from), c.forward) << c.text << " " << c.from;
    EXPECT_EQ(wordops::skip_backward(c.text, c.from), c.backward) << c.text << " " << c.from;
  }
}

// A capital run gives its last letter to the next word, so "XMLReader" splits into "xml" and
// "reader".
TEST(ChangeCase, FiveStylesOfASelection) {
  struct Case {
    const char* text;
    CaseStyle style;
    const char* result;
  };
  const Case cases[] = {
      {"fooBar baz", CaseStyle::Upper, "FOOBAR BAZ"},
      {"fooBar baz", CaseStyle::Lower, "foobar baz"},
      {"fooBar baz", CaseStyle::Capitalized, "FooBar baz"},
      {"fooBar baz", CaseStyle::Snake, "foo_bar_baz"},
      {"fooBar baz", CaseStyle::Camel, "fooBarBaz"},
      {"foo_bar", CaseStyle::Camel, "fooBar"},
      {"XMLReader", CaseStyle::Camel, "xmlReader"},
      {"XMLReader", CaseStyle::Snake, "xml_reader"},
      {"foo-bar.Foo Bar", CaseStyle::Snake, "foo_bar_foo_bar"},
      {"a1B", CaseStyle::Snake, "a1_b"},
      {"ßa", CaseStyle::Capitalized, "SSa"},
      {"straße", CaseStyle::Upper, "STRASSE"},
  };
  for (const Case& c : cases) {
    const std::size_t length = kestrune::chars::count(c.text);
    const auto rewrite = wordops::change_case(c.text, 0, length, c.style);
    ASSERT_TRUE(rewrite) << c.text;
    EXPECT_EQ(rewrite->text, c.result) << c.text;
    EXPECT_EQ(rewrite->first, 0u);
    // The selection follows the result's length, as "ß" becomes "SS" and "straße" grows from 6
    // characters to 7.
    EXPECT_EQ(rewrite->second, kestrune::chars::count(c.result)) << c.text;
  }
}

// With an empty selection the whole word is taken, underscore included: 6 in "one two_x three"
// selects 4 to 9. Text already in the style gives nothing, and so does "--", which has no words to
// join and must not be erased.
TEST(ChangeCase, TheWordAtTheCaretOrNothing) {
  EXPECT_EQ(wordops::change_case("one two_x three", 6, 6, CaseStyle::Upper), (Rewrite{"one TWO_X three", 4, 9}));
  EXPECT_EQ(wordops::change_case("one  two", 4, 4, CaseStyle::Upper), std::nullopt);
  EXPECT_EQ(wordops::change_case("ONE", 0, 3, CaseStyle::Upper), std::nullopt);
  EXPECT_EQ(wordops::change_case("a -- b", 2, 4, CaseStyle::Snake), std::nullopt);
  EXPECT_EQ(wordops::change_case("a -- b", 2, 4, CaseStyle::Camel), std::nullopt);
}

// Only the words trade places; the gap between them stays, as ", " does in "a, b". The selection
// keeps its offsets within the moved word: caret 1 in "one" becomes 5 once that word starts at 4.
TEST(Swap, WithTheNextAndThePreviousWord) {
  struct Case {
    const char* text;
    std::size_t anchor;
    std::size_t head;
    bool forward;
    std::optional<Rewrite> result;
  };
  const Case cases[] = {
      {"a, b", 1, 1, true, Rewrite{"b, a", 4, 4}},
      {"one two", 1, 1, true, Rewrite{"two one", 5, 5}},
      {"one two", 0, 3, true, Rewrite{"two one", 4, 7}},
      {"one two", 5, 5, false, Rewrite{"two one", 1, 1}},
      {"one\n  two", 6, 9, false, Rewrite{"two\n  one", 0, 3}},
      {"one two", 5, 5, true, std::nullopt},  // the last word
      {"  one", 3, 3, false, std::nullopt},   // only a gap before it
      {"one  ", 4, 4, true, std::nullopt},    // touches no word
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordops::swap(c.text, c.anchor, c.head, c.forward), c.result) << c.text;
  }
}

}  // namespace
