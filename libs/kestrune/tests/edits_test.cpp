#include "kestrune/edits.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::edits::Edit;
using kestrune::edits::Reindented;
namespace edits = kestrune::edits;

TEST(Edits, InsertAndRemoveCountCharacters) {
  EXPECT_EQ(edits::insert("añb", 2, "ü\U0001F3B5"), (Edit{"añü\U0001F3B5b", 4}));
  EXPECT_EQ(edits::insert("ab", 9, "c"), (Edit{"abc", 3}));
  EXPECT_EQ(edits::remove_chars("añ\U0001F3B5b", 1, 3), "ab");
}

TEST(Edits, LineStartAndEnd) {
  const std::string text = "ab\r\nñcd\n\nx";
  struct Case {
    std::size_t position;
    std::size_t start;
    std::size_t end;
  };
  for (const Case& c : {Case{0, 0, 3}, Case{3, 0, 3}, Case{4, 4, 7}, Case{6, 4, 7}, Case{8, 8, 8}, Case{9, 9, 10},
                        Case{50, 9, 10}}) {
    EXPECT_EQ(edits::line_start_char(text, c.position), c.start) << c.position;
    EXPECT_EQ(edits::line_end_char(text, c.position), c.end) << c.position;
  }
}

TEST(Edits, NewlineKeepsTheIndentationBeforeTheCaret) {
  struct Case {
    const char* text;
    std::size_t caret;
    Edit result;
  };
  const Case cases[] = {
      {"    x", 0, {"\n    x", 1}},          // column 0: a bare line feed
      {"    x", 2, {"  \n    x", 5}},        // inside the indentation: only what is left of the caret
      {"\t  x", 4, {"\t  x\n\t  ", 8}},      // tab and spaces copied
      {"a\n  b(", 6, {"a\n  b(\n  ", 9}},    // nothing extra after a bracket
      {"  ab  cd", 4, {"  ab\n    cd", 7}},  // white space after the caret stays after it
  };
  for (const Case& c : cases) EXPECT_EQ(edits::newline_indent(c.text, c.caret), c.result) << c.text;
}

TEST(Edits, ReindentTouchesTheSelectedLines) {
  struct Case {
    const char* text;
    std::size_t anchor;
    std::size_t head;
    bool indent;
    Reindented result;
  };
  const Case cases[] = {
      // From the start of line 2 to the start of line 4: lines 2 and 3 only.
      {"l1\nl2\nl3\nl4\n", 3, 9, true, {"l1\n    l2\n    l3\nl4\n", 3, 17}},
      {"abc", 0, 0, true, {"    abc", 4, 4}},
      {"  ab\n\tcd", 0, 7, false, {"ab\n\tcd", 0, 5}},
      {"      x", 2, 2, false, {"  x", 0, 0}},  // inside the removed spaces: to the line start
      {"a\r\n  b\n", 3, 3, true, {"a\r\n      b\n", 7, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edits::reindent(c.text, c.anchor, c.head, 4, c.indent), c.result) << c.text;
  }
  EXPECT_EQ(edits::indent("x", 0, 0, 2), (Reindented{"  x", 2, 2}));
  EXPECT_EQ(edits::dedent("  x", 2, 2, 2), (Reindented{"x", 0, 0}));
}

TEST(Edits, WordWiseMotionStopsAtLineEnds) {
  const std::string text = "ab cd\n\n  word, x";
  EXPECT_EQ(edits::word_boundary_forward(text, 0), 2u);
  EXPECT_EQ(edits::word_boundary_forward(text, 2), 5u);
  EXPECT_EQ(edits::word_boundary_forward(text, 5), 13u);  // across the empty line, after "word"
  EXPECT_EQ(edits::word_boundary_forward(text, 16), 16u);
  EXPECT_EQ(edits::word_boundary_backward(text, 0), 0u);
  EXPECT_EQ(edits::word_boundary_backward(text, 9), 7u);  // the line start before "  "
  EXPECT_EQ(edits::word_boundary_backward(text, 7), 3u);  // back across the empty line, to the start of "cd"
  EXPECT_EQ(edits::word_boundary_backward(text, 5), 3u);
}

TEST(Edits, WordWiseDeletion) {
  EXPECT_EQ(edits::delete_to_line_start("abc def\nxy", 8), (Edit{"abc xy", 4}));
  EXPECT_EQ(edits::delete_to_line_end("abc def\nxy", 3), (Edit{"abc\nxy", 3}));
  EXPECT_EQ(edits::delete_to_line_end("abc", 3), (Edit{"abc", 3}));
}

using Range = std::pair<std::size_t, std::size_t>;

TEST(Edits, ChangedRange) {
  EXPECT_EQ(edits::changed_range("", "abc"), Range(0, 3));
  EXPECT_EQ(edits::changed_range("abcd", "abXd"), Range(2, 3));
  EXPECT_EQ(edits::changed_range("aaa", "aa"), Range(2, 2));
}

}  // namespace
