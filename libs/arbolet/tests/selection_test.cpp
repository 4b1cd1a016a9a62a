/*
 * Checks the path rules for drops and swaps and the state changes of Selection, without drawing a
 * tree. Several tests lower the changed flag by hand between steps, because Selection only raises
 * it; that way a repeated action can be told from a real change.
 */
#include "arbolet/selection.hpp"

#include <gtest/gtest.h>

#include "arbolet/path.hpp"

namespace arbolet {
namespace {

using selection::Selection;

TEST(Paths, DropAndSwapRulesFollowWhetherOnePathLiesInsideTheOther) {
  struct Case {
    Path first;
    Path second;
    bool move_into;
    bool swap;
  };
  // {1} cannot go into {1, 0}, which lies inside it, while {1, 2} may go into its parent {1} but
  // not swap with it. The empty path is the root: anything below it may move there, but nothing
  // can swap with it, as it is a prefix of every path.
  const Case cases[] = {
      {{1}, {1, 0}, false, false}, {{1}, {2}, true, true},     {{1}, {}, true, false},
      {{1, 2}, {1}, true, false},  {{1}, {1}, false, false},  {{1}, {1, 3}, false, false},
      {{0, 4}, {0, 5}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(can_move_into(c.first, c.second), c.move_into);
    EXPECT_EQ(can_swap(c.first, c.second), c.swap);
  }
}

TEST(Selection, ClickSelectKeepsOneRowAndReportsOnlyRealChanges) {
  Selection selection;
  selection.click_select({2});
  EXPECT_TRUE(selection.changed);
  EXPECT_EQ(selection.primary, Path{2});
  EXPECT_EQ(selection.anchor, Path{2});
  EXPECT_FALSE(selection.reveal);
  selection.changed = false;
  // The same row again must leave the flag down.
  selection.click_select({2});
  EXPECT_FALSE(selection.changed);
  // Unlike click_select, select also asks for the row to be brought into view.
  selection.select({3});
  EXPECT_TRUE(selection.reveal);
}

TEST(Selection, ToggleHandsThePrimaryOverAndKeepsItOutOfTheOthers) {
  struct Case {
    std::optional<Path> primary;
    std::vector<Path> others;
    Path toggled;
    std::optional<Path> primary_after;
    std::vector<Path> others_after;
  };
  // The cases cover, in order, a primary handed over to the last of the others, a row added, one
  // of the others removed, the only row removed, and a first row added to an empty selection.
  const Case cases[] = {
      {Path{1}, {{2}, {5}}, {1}, Path{5}, {{2}}},
      {Path{1}, {}, {3}, Path{3}, {{1}}},
      {Path{1}, {{2}, {5}}, {2}, Path{1}, {{5}}},
      {Path{1}, {}, {1}, std::nullopt, {}},
      {std::nullopt, {}, {4}, Path{4}, {}},
  };
  for (const Case& c : cases) {
    Selection selection;
    selection.primary = c.primary;
    selection.others = c.others;
    selection.click_toggle(c.toggled);
    EXPECT_EQ(selection.primary, c.primary_after);
    EXPECT_EQ(selection.others, c.others_after);
    // Cursor and anchor follow the toggled row even when the toggle has just deselected it.
    EXPECT_EQ(selection.cursor, c.toggled);
    EXPECT_EQ(selection.anchor, c.toggled);
    EXPECT_TRUE(selection.changed);
  }
}

TEST(Selection, RangesRunFromTheAnchorOverTheShownRows) {
  const std::vector<Path> rows = {{0}, {0, 0}, {0, 1}, {1}, {2}};
  Selection selection;
  selection.click_select({0, 0});
  selection::select_range(selection, rows, {2});
  EXPECT_EQ(selection.primary, Path{2});
  EXPECT_EQ(selection.others, (std::vector<Path>{{0, 0}, {0, 1}, {1}}));
  EXPECT_EQ(selection.anchor, (Path{0, 0}));
  // The anchor is still {0, 0}, so the range now runs upwards from it and the rows below it drop
  // out.
  selection::select_range(selection, rows, {0});
  EXPECT_EQ(selection.primary, Path{0});
  EXPECT_EQ(selection.others, (std::vector<Path>{{0, 0}}));

  // The anchor's folder closed: its row is gone, so the target alone is selected.
  const std::vector<Path> closed = {{0}, {1}, {2}};
  selection::select_range(selection, closed, {2});
  EXPECT_EQ(selection.primary, Path{2});
  EXPECT_TRUE(selection.others.empty());

  Selection empty;
  // With neither anchor nor primary there is no start for a range, so this acts as a plain click
  // and sets the anchor.
  selection::select_range(empty, rows, {1});
  EXPECT_EQ(empty.primary, Path{1});
  EXPECT_EQ(empty.anchor, Path{1});
}

TEST(Selection, ClearDropsPathsButNotTheHostSignals) {
  Selection selection;
  selection.clear();
  // Clearing an empty selection is not a change.
  EXPECT_FALSE(selection.changed);
  // The span refers to a temporary vector that lives until the call returns; the selection keeps
  // copies.
  selection.select_all(std::vector<Path>{{0}, {1}, {2}});
  EXPECT_EQ(selection.primary, Path{0});
  EXPECT_EQ(selection.others.size(), 2u);
  EXPECT_TRUE(selection.reveal);
  selection.clicked = true;
  selection.activated = true;
  selection.changed = false;
  selection.clear();
  EXPECT_TRUE(selection.changed);
  EXPECT_FALSE(selection.primary);
  EXPECT_FALSE(selection.reveal);
  // These two flags were set by hand above, and clear must leave them for the host to read.
  EXPECT_TRUE(selection.clicked);
  EXPECT_TRUE(selection.activated);
  EXPECT_TRUE(selection.selected_paths().empty());
}

TEST(Selection, MovingTheCursorLeavesTheSelectedRows) {
  Selection selection;
  selection.click_select({1});
  selection.changed = false;
  selection.move_cursor({3});
  EXPECT_EQ(selection.cursor, Path{3});
  // While a cursor is set, it has the focus ahead of the primary {1}.
  EXPECT_EQ(selection.focus(), Path{3});
  EXPECT_FALSE(selection.is_selected({3}));
  EXPECT_FALSE(selection.changed);
}

}  // namespace
}  // namespace arbolet
