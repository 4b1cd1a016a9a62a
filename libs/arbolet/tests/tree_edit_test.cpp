/*
 * Drives a small tree with simulated pointer and key input and checks the edits it reports: moves,
 * swaps, renames and removals. A test sets the options, draws a few frames so that the row
 * rectangles are in widget memory, then acts and compares the changes. The fixture does not apply
 * changes to its nodes, so the rows stay in place after an edit is reported. Waiting times are
 * counted in frames, 60 to a second.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "arbolet/colours.hpp"
#include "arbolet/ids.hpp"
#include "tree_fixture.hpp"
#include "uikit/context.hpp"

namespace arbolet {
namespace {

using hierarchy::DragMode;
using testing::TreeFixture;

// Four pixels above the lower edge lies in the band that means a drop into the row; upper_part
// mirrors it below the top edge.
ImVec2 into_zone(const row::Rect& rect) { return {(rect.min.x + rect.max.x) / 2, rect.max.y - 4}; }
ImVec2 upper_part(const row::Rect& rect) { return {(rect.min.x + rect.max.x) / 2, rect.min.y + 4}; }
// The gap below a row: its 2 px strip lies between this row and the next.
ImVec2 gap_below(const row::Rect& rect) { return {(rect.min.x + rect.max.x) / 2, rect.max.y + 1}; }

TEST(TreeDrops, DropsGiveMovesAndSwapsByTheTreesRules) {
  struct Case {
    const char* name;
    DragMode mode;
    Path dragged;
    Path target;
    // A function and not a point, because the rectangle is known only after the tree has been
    // drawn.
    ImVec2 (*where)(const row::Rect&);
    std::vector<Change> expected;
  };
  // The last number of a Move is the index in the new parent. Folder {0} has two children, so a
  // drop into it appends at 2; the gap below the first root row gives index 1 in the root. An
  // empty list means the drop is refused.
  const Case cases[] = {
      {"into a folder's lowest band", DragMode::IntoOnly, {2}, {0}, into_zone, {{Change::Move{{2}, {0}, 2}}}},
      {"upper part of a folder in into-only mode", DragMode::IntoOnly, {2}, {1}, upper_part, {}},
      {"onto a file row in into-only mode", DragMode::IntoOnly, {3}, {2}, into_zone, {}},
      {"gap between the first and second root rows", DragMode::IntoOnly, {3}, {0}, gap_below,
       {{Change::Move{{3}, {}, 1}}}},
      {"swap onto a row", DragMode::Reorder, {3}, {2}, upper_part, {{Change::Swap{{3}, {2}}}}},
      {"onto its own row", DragMode::Reorder, {2}, {2}, upper_part, {}},
      {"a folder into itself", DragMode::IntoOnly, {1}, {1}, into_zone, {}},
  };
  for (const Case& c : cases) {
    TreeFixture tree(testing::sample_tree());
    tree.options.drag_mode = c.mode;
    tree.frames(2);
    const std::vector<Change> changes = tree.drag(c.dragged, c.where(tree.rect(c.target)));
    EXPECT_EQ(changes, c.expected) << c.name;
    EXPECT_FALSE(tree.gui.widgets().memory().get<int>(drag_key())) << c.name;
  }
}

TEST(TreeDrops, AFolderCannotGoIntoItsOwnDescendantAndTheRefusalShows) {
  // The target {0, 0} lies inside the dragged {0}, which is what makes the drop invalid although
  // inner is a folder.
  std::vector<testing::Node> nodes = {
      {"outer", {{"inner", {{"leaf", {}, false}}, true}}, true},
      {"other", {}, true},
  };
  TreeFixture tree(nodes);
  tree.options.drag_mode = DragMode::IntoOnly;
  // Without this the inner row is not drawn, and asking for its rectangle would throw.
  row::set_open(tree.tree, {0}, true);
  tree.frames(2);
  const std::vector<Change> changes = tree.drag({0}, into_zone(tree.rect({0, 0})));
  EXPECT_TRUE(changes.empty());

  // Hovering the refused zone marks it in the error colour and shows the refusal.
  tree.frames(30);  // not a double click
  // The steps are spelled out here because drag() releases the button, while the marker and the
  // cursor have to be checked with the button still held.
  const ImVec2 start = tree.label_point({0});
  tree.gui.move_pointer(start);
  tree.frame();
  tree.gui.set_button(ImGuiMouseButton_Left, true);
  tree.frame();
  tree.gui.move_pointer(into_zone(tree.rect({0, 0})));
  tree.frames(2);
  EXPECT_GT(tree.gui.vertices_with_colour(colours::error()), 0u);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_NotAllowed);
  tree.gui.set_button(ImGuiMouseButton_Left, false);
  tree.frame();
  // Releasing over the refused zone must not report a move either.
  EXPECT_TRUE(tree.changes.empty());
}

TEST(TreeDrops, TheDraggedRowBecomesTheOnlySelectedRow) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  tree.selection.select_all(std::vector<Path>{{0}, {1}});
  // The drop point is near the window's lower right corner, away from the row names. Only the
  // selection matters here, so the returned changes are ignored.
  tree.drag({3}, {390, 590});
  EXPECT_EQ(tree.selection.primary, Path{3});
  EXPECT_TRUE(tree.selection.others.empty());
}

TEST(TreeKeys, MovesByKeyFollowTheDragMode) {
  struct Case {
    DragMode mode;
    Path selected;
    SDL_Keycode key;
    uikit::Modifiers held;
    std::vector<Change> expected;
    // The selection moves to the path the row will have once the host applies the change, such as
    // {1, 0} for {2} moved into folder {1}.
    std::optional<Path> selected_after;
  };
  // Alt+Up in Reorder swaps with the sibling above, and a first or last child has no sibling to
  // swap with in that direction. In IntoOnly, Alt+Right moves {2} into the empty folder {1} above
  // it at index 0, but {3} stays because the row above it is no folder. Alt+Left takes {0, 1} out
  // to the root at index 1, right behind its old parent. Off allows neither moves nor removal.
  const Case cases[] = {
      {DragMode::Reorder, {3}, SDLK_UP, {.alt = true}, {{Change::Swap{{3}, {2}}}}, Path{2}},
      {DragMode::Reorder, {0, 0}, SDLK_UP, {.alt = true}, {}, Path{0, 0}},
      {DragMode::Reorder, {0, 1}, SDLK_DOWN, {.alt = true}, {}, Path{0, 1}},
      {DragMode::IntoOnly, {3}, SDLK_UP, {.alt = true}, {}, Path{3}},
      {DragMode::IntoOnly, {2}, SDLK_RIGHT, {.alt = true}, {{Change::Move{{2}, {1}, 0}}}, Path{1, 0}},
      {DragMode::IntoOnly, {3}, SDLK_RIGHT, {.alt = true}, {}, Path{3}},
      {DragMode::IntoOnly, {0, 1}, SDLK_LEFT, {.alt = true}, {{Change::Move{{0, 1}, {}, 1}}}, Path{1}},
      {DragMode::IntoOnly, {2}, SDLK_DELETE, {}, {{Change::Remove{{2}}}}, Path{2}},
      {DragMode::Off, {2}, SDLK_DELETE, {}, {}, Path{2}},
      {DragMode::Off, {0, 1}, SDLK_LEFT, {.alt = true}, {}, Path{0, 1}},
  };
  for (const Case& c : cases) {
    TreeFixture tree(testing::sample_tree());
    tree.options.drag_mode = c.mode;
    row::set_open(tree.tree, {0}, true);
    tree.frames(2);
    tree.selection.select(c.selected);
    tree.frame();
    tree.key(c.key, c.held);
    EXPECT_EQ(tree.changes, c.expected);
    EXPECT_EQ(tree.selection.primary, c.selected_after);
  }
}

TEST(TreeRename, EnterCommitsTheTextAndEscapeCancelsWithoutClearing) {
  for (const bool cancel : {false, true}) {
    TreeFixture tree(testing::sample_tree());
    tree.frames(2);
    tree.click({2});
    tree.key(SDLK_F2);
    tree.frames(2);
    // The field selects its whole text when it gets the focus, so one Backspace empties it and the
    // typed word becomes the full name. The two frames before give the focus time to arrive.
    tree.gui.press_key(SDLK_BACKSPACE);
    tree.frame();
    tree.gui.type_text("Omega");
    tree.frame();
    std::vector<Change> all;
    tree.key(cancel ? SDLK_ESCAPE : SDLK_RETURN);
    all = tree.changes;
    // The fixture keeps only the changes of the last frame, so the frame after the key is
    // collected as well.
    tree.frame();
    all.insert(all.end(), tree.changes.begin(), tree.changes.end());
    if (cancel) {
      EXPECT_TRUE(all.empty());
      EXPECT_EQ(tree.selection.primary, Path{2});
    } else {
      EXPECT_EQ(all, (std::vector<Change>{{Change::Rename{{2}, "Omega"}}}));
      // The Enter that ended the edit does not also activate the row.
      EXPECT_FALSE(tree.selection.activated);
    }
  }
}

TEST(TreeRename, EnterWithoutEditsStillRenamesAndUpCommitsToTheRowAbove) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  tree.selection.select({3});
  tree.frame();
  tree.key(SDLK_F2);
  tree.frames(2);
  tree.key(SDLK_RETURN);
  // The text was not touched, and the commit still reports the old name.
  EXPECT_EQ(tree.changes, (std::vector<Change>{{Change::Rename{{3}, "delta"}}}));

  tree.key(SDLK_F2);
  tree.frames(2);
  // Typing replaces the selected name, so the buffer holds just this letter.
  tree.gui.type_text("x");
  tree.frame();
  // Up ends the edit with a commit and selects the row above in the same frame.
  tree.key(SDLK_UP);
  EXPECT_EQ(tree.changes, (std::vector<Change>{{Change::Rename{{3}, "x"}}}));
  EXPECT_EQ(tree.selection.primary, Path{2});
  tree.frames(2);
  // The edit has been reported once; the field must not report it again when it goes away.
  EXPECT_TRUE(tree.changes.empty());
}

TEST(TreeRename, ASecondPlainClickOnTheOnlySelectedRowStartsRenaming) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  tree.click({2});
  tree.frames(30);
  // The first click only selects. The 30 frames before this keep the next click from counting as a
  // double click.
  EXPECT_FALSE(tree.gui.widgets().memory().get<bool>(rename_request_key(rename_id(tree.tree, {2}))));
  tree.click({2});
  tree.frames(2);
  // GetActiveID reads the current ImGui context, so it has to be the fixture's.
  ImGui::SetCurrentContext(tree.gui.context());
  // This repeats the field's label and seed, so it must change together with
  // rename_field_imgui_id.
  EXPECT_EQ(ImGui::GetActiveID(), ImHashStr("##arbolet-rename", 0, rename_id(tree.tree, {2}).value));
}

TEST(TreeRemoval, TwoClicksOnTheCrossRemoveWithinTheArmingTime) {
  struct Case {
    int frames_between;
    bool ctrl;
    std::vector<Change> expected;
  };
  const Case cases[] = {
      {10, false, {{Change::Remove{{2}}}}},
      {10, true, {{Change::RemoveKeepContents{{2}}}}},
      {96, false, {}},  // 1.6 s apart: the second click only arms again
  };
  for (const Case& c : cases) {
    TreeFixture tree(testing::sample_tree());
    tree.options.drag_mode = DragMode::IntoOnly;
    tree.frames(2);
    const row::Rect rect = tree.rect({2});
    // The cross sits at the right end of the row, and 8 px in from the edge hits it.
    const ImVec2 cross{rect.max.x - 8, (rect.min.y + rect.max.y) / 2};
    // The first click reports nothing and only leaves the Armed record.
    EXPECT_TRUE(tree.click_at(cross).empty());
    ASSERT_TRUE(tree.gui.widgets().memory().get<row::Armed>(armed_key()));
    tree.frames(c.frames_between);
    // Ctrl stays down through the whole click, because its state is read in the frame of the
    // release.
    if (c.ctrl) tree.gui.hold_key(SDLK_LCTRL, {.ctrl = true});
    EXPECT_EQ(tree.click_at(cross), c.expected);
  }
}

TEST(TreeRemoval, AClickElsewhereDisarms) {
  TreeFixture tree(testing::sample_tree());
  tree.options.drag_mode = DragMode::IntoOnly;
  tree.frames(2);
  const row::Rect rect = tree.rect({2});
  const ImVec2 cross{rect.max.x - 8, (rect.min.y + rect.max.y) / 2};
  tree.click_at(cross);
  tree.click({3});
  EXPECT_FALSE(tree.gui.widgets().memory().get<row::Armed>(armed_key()));
  // After disarming, a click on the cross is a first click again: it arms and removes nothing.
  EXPECT_TRUE(tree.click_at(cross).empty());
}

TEST(TreeRows, MarkerLineRunsFromTheOffsetToTwoPixelsBeforeTheEnd) {
  tavrin::test::HeadlessGui gui;
  // A distinct colour lets the line be found among everything else drawn in the frame.
  const ImU32 colour = IM_COL32(12, 34, 56, 255);
  gui.frame([&] {
    ImGui::Begin("marker");
    row::marker_line(*ImGui::GetForegroundDrawList(), {{100, 50}, {200, 60}}, colour, 6.0f);
    ImGui::End();
  });
  const auto bounds = gui.bounds_of_colour(colour);
  ASSERT_TRUE(bounds);
  // ImGui shifts the ends of a line by half a pixel, which the tolerance just covers.
  EXPECT_NEAR(bounds->min.x, 106.0f, 0.51f);
  EXPECT_NEAR(bounds->max.x, 198.0f, 0.51f);
  EXPECT_NEAR((bounds->min.y + bounds->max.y) / 2, 55.0f, 0.51f);
}

}  // namespace
}  // namespace arbolet
