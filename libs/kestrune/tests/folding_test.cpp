/*
 * Checks heading folding at two levels. FoldSet holds the line numbers of folded headings and
 * works out which lines they hide; FoldMap takes a text with such a set, builds the shown text,
 * and translates positions and edits between the two. Lines count from 0 and positions count
 * characters.
 */
#include "kestrune/folding.hpp"
#include "kestrune/foldmap.hpp"
#include "kestrune/lines.hpp"

#include <gtest/gtest.h>

namespace {

using kestrune::folding::FoldSet;
using kestrune::foldmap::FoldMap;
namespace folding = kestrune::folding;

const std::string sections = "# A\nx\n## B\ny\n# C\nz";

FoldSet folds_of(std::string_view text, std::initializer_list<std::size_t> lines) {
  FoldSet folds;
  // Fold returns true only when it adds a fold, so a repeated line or one that is no heading fails
  // the calling test here.
  for (const std::size_t line : lines) EXPECT_TRUE(folds.fold(text, line));
  return folds;
}

TEST(HeadingLevel, CountsHashesBeforeASpace) {
  struct Case {
    const char* line;
    std::optional<std::size_t> level;
  };
  // The hashes must start the line and be followed by a space; the title may be empty, so "#### "
  // has level 4 while "##" has none.
  for (const Case& c : {Case{"# Songs", 1}, Case{"## lead", 2}, Case{"#### ", 4}, Case{"#", {}}, Case{"#x", {}},
                        Case{"##", {}}, Case{" # x", {}}, Case{"", {}}}) {
    EXPECT_EQ(folding::heading_level(c.line), c.level) << c.line;
    EXPECT_EQ(folding::is_heading(c.line), c.level.has_value()) << c.line;
  }
}

TEST(FoldSet, HidesDownToTheNextHeadingOfTheSameRank) {
  EXPECT_EQ(folds_of(sections, {0}).hidden(sections), (std::set<std::size_t>{1, 2, 3}));
  EXPECT_EQ(folds_of(sections, {2}).hidden(sections), (std::set<std::size_t>{3}));
  EXPECT_EQ(folds_of(sections, {4}).hidden(sections), (std::set<std::size_t>{5}));
  EXPECT_TRUE(folds_of(sections, {0}).is_hidden(sections, 2));
  EXPECT_FALSE(FoldSet{}.is_hidden(sections, 2));
}

TEST(FoldSet, OnlyHeadingsFold) {
  FoldSet folds;
  EXPECT_FALSE(folds.toggle("#nospace\n\nx", 0));
  EXPECT_FALSE(folds.toggle("#nospace\n\nx", 1));
  EXPECT_FALSE(folds.fold(sections, 40));
  EXPECT_TRUE(folds.empty());
  // Toggle reports that something changed, whether it folds or unfolds, whereas fold on a folded
  // line returns false.
  EXPECT_TRUE(folds.toggle(sections, 2));
  EXPECT_FALSE(folds.fold(sections, 2));
  EXPECT_TRUE(folds.toggle(sections, 2));
  EXPECT_TRUE(folds.empty());
}

TEST(FoldSet, ShiftRenumbersAfterAnEdit) {
  FoldSet folds = folds_of("# a\n# b\n# c\n# d\n# e", {0, 2, 4});
  folds.shift(1, 2, 3);
  EXPECT_EQ(folds.lines(), (std::set<std::size_t>{0, 5}));
}

TEST(FoldTarget, TheHeadingItselfOrTheOutermostAbove) {
  const auto pieces = kestrune::lines::split(sections);
  EXPECT_EQ(folding::fold_target(pieces, 3), 0u);  // in "y": the outermost, "# A"
  EXPECT_EQ(folding::fold_target(pieces, 2), 2u);
  EXPECT_EQ(folding::fold_target(pieces, 5), 4u);
  EXPECT_EQ(folding::fold_target(kestrune::lines::split("x\n# a"), 0), std::nullopt);
}

TEST(FoldSet, RevealUnfoldsEveryEnclosingHeading) {
  FoldSet folds = folds_of(sections, {0, 2, 4});
  folds.reveal(kestrune::lines::split(sections), 3);
  EXPECT_EQ(folds.lines(), (std::set<std::size_t>{4}));
}

TEST(FoldSet, CarriedByLineNumber) {
  const FoldSet folds = folds_of(sections, {0, 2});
  // A line inserted above the first heading: line 0 is no heading any more.
  EXPECT_EQ(folds.carried_to("new\n" + sections).lines(), (std::set<std::size_t>{}));
  EXPECT_EQ(folds.carried_to("# new\n" + sections).lines(), (std::set<std::size_t>{0}));
  // Each range runs from the heading to the line after its last hidden one, and nested folds keep
  // their own ranges.
  EXPECT_EQ(folding::folded_ranges(sections, folds),
            (std::vector<std::pair<std::size_t, std::size_t>>{{0, 4}, {2, 4}}));
}

TEST(FoldMap, ShowsTheUnfoldedLinesWithTheirNumbers) {
  const FoldMap map(sections, folds_of(sections, {0}));
  EXPECT_EQ(map.shown_text, "# A\n# C\nz");
  EXPECT_EQ(map.shown_numbers(), (std::vector<std::size_t>{1, 5, 6}));
  EXPECT_EQ(map.lines, (std::vector<std::size_t>{0, 4, 5}));
  EXPECT_EQ(map.shown_starts, (std::vector<std::size_t>{0, 4, 8}));
  EXPECT_EQ(map.full_starts, (std::vector<std::size_t>{0, 4, 6, 11, 13, 17}));
  const FoldMap open(sections, FoldSet{});
  EXPECT_EQ(open.shown_text, sections);
  EXPECT_EQ(open.shown_starts, open.full_starts);
}

TEST(FoldMap, TranslatesPositions) {
  const FoldMap map(sections, folds_of(sections, {0}));
  EXPECT_EQ(map.to_shown(2), 2u);   // in "# A"
  EXPECT_EQ(map.to_shown(12), 1u);  // hidden "y", column 1: the folded heading's line
  EXPECT_EQ(map.to_shown(15), 6u);  // "# C", column 2
  EXPECT_EQ(map.to_full(6), 15u);
  EXPECT_EQ(map.to_full(9), 18u);
}

TEST(FoldMap, WritesShownEditsBack) {
  const std::string text = "# A\na\n# B\nb\n# C\nc";
  const FoldMap map(text, folds_of(text, {0, 4}));
  ASSERT_EQ(map.shown_text, "# A\n# B\nb\n# C");
  struct Case {
    const char* edited;
    const char* full;
  };
  const Case cases[] = {
      {"# A\n# B\nbX\n# C", "# A\na\n# B\nbX\n# C\nc"},           // typing in the shown text
      {"# A\n# B\n# C", "# A\na\n# B\n# C\nc"},                   // a shown line deleted: hidden ones stay
      {"# A\n# B\nb\n# C\nnew", "# A\na\n# B\nb\n# C\nc\nnew"},  // added after the end, past the folded tail
      {"# B\nb\n# C", "a\n# B\nb\n# C\nc"},                       // only the heading line: its body stays
      {"# A\n# B\nb\n# C", "# A\na\n# B\nb\n# C\nc"},             // nothing changed
  };
  for (const Case& c : cases) {
    std::string full = text;
    // Rewrites the full text in place, so each case starts from a new copy. Hidden lines must
    // survive whatever happens to the shown lines around them.
    map.apply_shown(full, c.edited);
    EXPECT_EQ(full, c.full) << c.edited;
  }
}

TEST(FoldMap, ShownVersionOfAnotherText) {
  const FoldMap map(sections, folds_of(sections, {0}));
  EXPECT_EQ(map.shown_version(sections), map.shown_text);
  EXPECT_EQ(map.shown_version("# A\nq\nq\nq\n# C changed\nz"), "# A\n# C changed\nz");
  EXPECT_EQ(map.shown_version("# A\nq"), "# A");
}

TEST(EditedPositions, FollowTheEditIntoTheFullText) {
  const std::string text = "# A\na\n# B\nb";
  const FoldMap map(text, folds_of(text, {0}));
  ASSERT_EQ(map.shown_text, "# A\n# B\nb");
  const std::string edited = "# A\nnew\n# B\nb";
  std::string full = text;
  map.apply_shown(full, edited);
  ASSERT_EQ(full, "# A\na\nnew\n# B\nb");
  const kestrune::foldmap::EditedPositions positions(map, edited, full);
  // The hidden "a" and its line feed put two more characters before "new" in the full text, so 7
  // becomes 9. Positions past the end are held at the size of the full text.
  EXPECT_EQ(positions.to_full(7), 9u);    // end of "new"
  EXPECT_EQ(positions.to_full(13), 15u);  // "b" after the edit
  EXPECT_EQ(positions.to_full(2), 2u);    // before the edit
  EXPECT_EQ(positions.to_full(99), full.size());
}

}  // namespace
