/*
 * Checks moving lines, paragraphs and sections past their neighbours, for a single caret and for a
 * selection. The moved text changes places with the neighbouring segment, and the positions travel
 * with it; where there is nothing to move or nowhere to go, the result is nullopt. Positions count
 * characters.
 */
#include "kestrune/lineops.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::lineops::Moved;
using kestrune::lineops::MovedSelection;
using kestrune::lineops::SegmentKind;
namespace lineops = kestrune::lineops;

TEST(MoveSegment, LinesParagraphsAndSections) {
  struct Case {
    const char* text;
    std::size_t caret;
    SegmentKind kind;
    bool down;
    std::optional<Moved> result;
  };
  // The caret keeps its offset within the moved segment. In the A1 case it stands 6 characters
  // after the heading's start at 4; the heading then starts at 12, so the caret lands on 18. Blank
  // lines between paragraphs stay in the middle, which is why "a" starts at 1 + 3 = 4 after the
  // swap with "c".
  const Case cases[] = {
      {"one\ntwo", 1, SegmentKind::Line, true, Moved{"two\none", 5}},
      {"one\ntwo", 1, SegmentKind::Line, false, std::nullopt},
      {"one\ntwo", 5, SegmentKind::Line, true, std::nullopt},
      {"long line\nab", 8, SegmentKind::Line, true, Moved{"ab\nlong line", 11}},
      // Past an empty last line: the text then ends with the moved line.
      {"ab\n", 1, SegmentKind::Line, true, Moved{"\nab", 2}},
      {"a\nb\n\n\nc", 0, SegmentKind::Paragraph, true, Moved{"c\n\n\na\nb", 4}},
      {"a\n\nb", 2, SegmentKind::Paragraph, true, std::nullopt},  // a blank line
      {"# A\n## A1\nx\n# B\ny", 0, SegmentKind::Section, true, Moved{"# B\ny\n# A\n## A1\nx", 6}},
      {"# A\n## A1\nx\n# B\ny", 14, SegmentKind::Section, false, std::nullopt},  // nearest heading is A1
      {"# A\n## A1\nx\n## A2\ny", 10, SegmentKind::Section, true, Moved{"# A\n## A2\ny\n## A1\nx", 18}},
      {"plain\ntext", 2, SegmentKind::Section, true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineops::move_segment(c.text, c.caret, c.kind, c.down), c.result) << c.text << " " << c.caret;
  }
  EXPECT_EQ(lineops::move_line("a\nb", 0, true), (Moved{"b\na", 2}));
}

TEST(MoveSegments, TheLinesOfASelectionKeepTheirColumns) {
  // Lines 1 and 2 selected (ending at the start of line 3, which stays).
  EXPECT_EQ(lineops::move_segments("l0\nl1\nl2\nl3", 3, 9, SegmentKind::Line, false),
            (MovedSelection{"l1\nl2\nl0\nl3", 0, 6}));
  // "long1" starts at 3 before the move and at 6 after it, so both positions gain 3: 4 becomes 7
  // and 7 becomes 10.
  EXPECT_EQ(lineops::move_segments("l0\nlong1\nl2", 7, 4, SegmentKind::Line, true),
            (MovedSelection{"l0\nl2\nlong1", 7, 10}));
  // A selection ending at the start of "b" takes only the paragraph "a".
  EXPECT_EQ(lineops::move_segments("a\n\nb\n\nc", 0, 3, SegmentKind::Paragraph, true),
            (MovedSelection{"b\n\na\n\nc", 3, 5}));
  // Only blank lines are selected, so there is no paragraph to move.
  EXPECT_EQ(lineops::move_segments("\n\nx", 0, 1, SegmentKind::Paragraph, true), std::nullopt);
  EXPECT_EQ(lineops::move_segments("a\nb\n\nc", 0, 3, SegmentKind::Paragraph, true),
            (MovedSelection{"c\n\na\nb", 3, 6}));
}

TEST(LineOps, Helpers) {
  EXPECT_EQ(lineops::line_column("ab\ncñd", 5), (std::pair<std::size_t, std::size_t>(1, 2)));
  // Line and column are both limited to the text, giving its end at 4; cursor_at below limits no
  // column and returns 3 + 9 = 12.
  EXPECT_EQ(lineops::cursor_in("ab\nc", 5, 9), 4u);
  EXPECT_EQ(lineops::cursor_at({"ab", "c"}, 1, 9), 12u);
  EXPECT_EQ(lineops::swap_ranges({"a", "b", "c"}, {2, 3}, {0, 1})->second, 0u);
  EXPECT_EQ(lineops::swap_ranges({"a", "b", "c"}, {0, 2}, {1, 3}), std::nullopt);
}

}  // namespace
