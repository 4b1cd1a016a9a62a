/*
 * Checks how clicks, touches, keys and typed text change the selection and open or close folders.
 * The tests send input through the fixture frame by frame and then read its selection or the row
 * state in widget memory. Most use the sample tree, whose root rows are {0} to {3}; {0} starts
 * closed and has two children, which count as rows only once it is open. Keys and ranges work on
 * the rows as shown, so the open state decides where a step lands.
 */
#include <gtest/gtest.h>

#include "arbolet/ids.hpp"
#include "tree_fixture.hpp"
#include "uikit/context.hpp"

namespace arbolet {
namespace {

using testing::TreeFixture;

TEST(TreeClicks, PlainCommandAndShiftClicksSelectTogglesAndRanges) {
  struct Case {
    std::vector<Path> clicks;
    // Held for the last click only; the clicks before it are plain ones and set the anchor.
    uikit::Modifiers last_held;
    std::optional<Path> primary;
    std::vector<Path> others;
  };
  // Shift from {0} to {3} takes in the rows between, while Ctrl adds {3} alone. In the last case
  // Ctrl toggles the only selected row, which leaves nothing selected.
  const Case cases[] = {
      {{{2}}, {}, Path{2}, {}},
      {{{0}, {3}}, {.ctrl = true}, Path{3}, {{0}}},
      {{{0}, {3}}, {.shift = true}, Path{3}, {{0}, {1}, {2}}},
      // Command is tested before Shift.
      {{{0}, {3}}, {.ctrl = true, .shift = true}, Path{3}, {{0}}},
      {{{1}, {1}}, {.ctrl = true}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    TreeFixture tree(testing::sample_tree());
    tree.frames(2);
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      const bool last = i + 1 == c.clicks.size();
      // The modifiers passed along decide the case, not the key code, which is the same for the
      // Shift case.
      if (last && c.last_held.any()) tree.gui.hold_key(SDLK_LCTRL, c.last_held);
      tree.click(c.clicks[i]);
      if (last && c.last_held.any()) tree.gui.release_key(SDLK_LCTRL);
      tree.frames(30);  // apart by more than a double click
    }
    EXPECT_EQ(tree.selection.primary, c.primary);
    EXPECT_EQ(tree.selection.others, c.others);
    EXPECT_TRUE(tree.selection.clicked);
  }
}

TEST(TreeClicks, ALongTouchOnARowIsItsSecondaryClickAndSelectsNothing) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  // Set before the press, so that the hold is judged as a touch from its start.
  tree.gui.widgets().input().set_pointer_touch(true);
  tree.gui.move_pointer(tree.label_point({2}));
  tree.frame();
  tree.gui.set_button(ImGuiMouseButton_Left, true);
  // Counted over 40 frames, about two thirds of a second, to show that one long hold gives a
  // single secondary click and not one in every frame after the limit.
  int secondary = 0;
  for (int held = 0; held < 40; ++held) {
    tree.frame();
    // The stored response is read after every frame, because the next frame may replace it.
    secondary += row::row_response(tree.tree, {2})->secondary_clicked;
  }
  tree.gui.set_button(ImGuiMouseButton_Left, false);
  tree.frames(2);
  EXPECT_EQ(secondary, 1);
  EXPECT_FALSE(tree.selection.primary) << "the lift of a long touch is no click";
}

TEST(TreeClicks, EmptySpaceInsideTheTreeClearsAndOutsideDoesNot) {
  // The window is only 300 px high here, so that there is room to click below it.
  TreeFixture tree(testing::sample_tree(), {400, 300});
  tree.frames(2);
  tree.click({2});
  ASSERT_EQ(tree.selection.primary, Path{2});
  tree.click_at({200, 380});  // below the window
  EXPECT_EQ(tree.selection.primary, Path{2});
  tree.click_at({200, 280});  // inside the window, below the rows
  EXPECT_FALSE(tree.selection.primary);
}

TEST(TreeClicks, ClickingTheToggleOpensAFolderAndItsChildrenBecomeRows) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  // The children of a closed folder are not drawn, so no rectangle is stored for them.
  EXPECT_FALSE(row::row_rect(tree.tree, {0, 0}));
  const row::Rect alpha = tree.rect({0});
  // Six pixels from the left edge hits the toggle, to the left of the name.
  tree.click_at({alpha.min.x + 6, (alpha.min.y + alpha.max.y) / 2});
  // One more frame draws the children, whose rectangles are needed below.
  tree.frame();
  EXPECT_TRUE(row::is_open(tree.tree, {0}));
  const row::Rect child = tree.rect({0, 1});
  EXPECT_GT(child.min.x, alpha.min.x);  // indented
  // The children lie between their folder and the next root row, which has moved down.
  EXPECT_LT(child.max.y, tree.rect({1}).min.y);
  // The toggle is not a selection click.
  EXPECT_FALSE(tree.selection.primary);
}

// Each case: a start selection, one key, and the selection it leaves.
TEST(TreeKeys, TheKeyTableActsOnTheRowsOfThePass) {
  struct Case {
    const char* name;
    std::optional<Path> start;
    bool alpha_open;
    SDL_Keycode key;
    uikit::Modifiers held;
    std::optional<Path> primary;
    std::vector<Path> others;
    std::optional<Path> cursor;
  };
  // Without a selection, even End only selects the first row. Shift extends from the anchor that
  // the start selection sets, so Shift+End from {1} gives {3} as primary with {1} and {2} as
  // others. Ctrl with an arrow moves just the cursor, and Ctrl+Space deselects the row but leaves
  // the cursor on it.
  const Case cases[] = {
      {"first key selects the first row", std::nullopt, false, SDLK_END, {}, Path{0}, {}, std::nullopt},
      {"down", Path{0}, false, SDLK_DOWN, {}, Path{1}, {}, std::nullopt},
      {"up stays on the first", Path{0}, false, SDLK_UP, {}, Path{0}, {}, std::nullopt},
      {"down enters an open folder", Path{0}, true, SDLK_DOWN, {}, Path{0, 0}, {}, std::nullopt},
      {"end", Path{0}, true, SDLK_END, {}, Path{3}, {}, std::nullopt},
      {"home", Path{2}, false, SDLK_HOME, {}, Path{0}, {}, std::nullopt},
      {"shift down extends", Path{1}, false, SDLK_DOWN, {.shift = true}, Path{2}, {{1}}, std::nullopt},
      {"shift end", Path{1}, false, SDLK_END, {.shift = true}, Path{3}, {{1}, {2}}, std::nullopt},
      {"ctrl down moves the cursor", Path{1}, false, SDLK_DOWN, {.ctrl = true}, Path{1}, {}, Path{2}},
      {"ctrl a", Path{2}, false, SDLK_a, {.ctrl = true}, Path{0}, {{1}, {2}, {3}}, std::nullopt},
      {"left on a child selects its parent", Path{0, 1}, true, SDLK_LEFT, {}, Path{0}, {}, std::nullopt},
      {"right on an open folder selects its first child", Path{0}, true, SDLK_RIGHT, {}, Path{0, 0}, {},
       std::nullopt},
      {"ctrl space toggles", Path{0}, false, SDLK_SPACE, {.ctrl = true}, std::nullopt, {}, Path{0}},
  };
  for (const Case& c : cases) {
    TreeFixture tree(testing::sample_tree());
    // Opened before the first frames, so that the children are among the rows the key walks over.
    if (c.alpha_open) row::set_open(tree.tree, {0}, true);
    tree.frames(2);
    if (c.start) tree.selection.select(*c.start);
    tree.frame();
    tree.key(c.key, c.held);
    EXPECT_EQ(tree.selection.primary, c.primary) << c.name;
    EXPECT_EQ(tree.selection.others, c.others) << c.name;
    EXPECT_EQ(tree.selection.cursor, c.cursor) << c.name;
  }
}

TEST(TreeKeys, LeftAndRightCloseAndOpenFolders) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  tree.selection.select({0});
  tree.key(SDLK_RIGHT);
  EXPECT_TRUE(row::is_open(tree.tree, {0}));
  // Opening a folder leaves the selection on it; only Right on a folder that is already open goes
  // to its first child.
  EXPECT_EQ(tree.selection.primary, Path{0});
  tree.key(SDLK_LEFT);
  EXPECT_FALSE(row::is_open(tree.tree, {0}));
  tree.selection.select({2});
  tree.key(SDLK_RIGHT);  // a row without children: nothing
  EXPECT_EQ(tree.selection.primary, Path{2});
}

TEST(TreeKeys, ShiftRangesGrowAndShrinkAroundTheAnchor) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  tree.selection.select({0});
  // Every press moves the primary one row on while the anchor stays at {0}, so three presses
  // select four rows.
  for (int i = 0; i < 3; ++i) tree.key(SDLK_DOWN, {.shift = true});
  EXPECT_EQ(tree.selection.primary, Path{3});
  EXPECT_EQ(tree.selection.selected_paths().size(), 4u);
  EXPECT_EQ(tree.selection.anchor, Path{0});
  tree.key(SDLK_UP, {.shift = true});
  EXPECT_EQ(tree.selection.primary, Path{2});
  // The range is worked out anew from the anchor, now {0} to {2}, which drops {3}.
  EXPECT_EQ(tree.selection.others, (std::vector<Path>{{0}, {1}}));
}

TEST(TreeKeys, EscapeShrinksToThePrimaryThenClears) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  // The first path given becomes the primary, here {2}, although it is not the topmost row.
  tree.selection.select_all(std::vector<Path>{{2}, {0}, {1}});
  tree.key(SDLK_ESCAPE);
  EXPECT_EQ(tree.selection.primary, Path{2});
  EXPECT_TRUE(tree.selection.others.empty());
  tree.key(SDLK_ESCAPE);
  EXPECT_FALSE(tree.selection.primary);
}

TEST(TreeKeys, PageStepsCountTheRowsThatFitTheVisibleHeight) {
  std::vector<testing::Node> many;
  // Forty rows are more than the low window can show, so the page step is limited by the height
  // and not by the end of the list.
  for (int i = 0; i < 40; ++i) many.push_back({"row " + std::to_string(i), {}, false});
  TreeFixture tree(many, {400, 200});
  tree.frames(2);
  tree.selection.select({0});
  tree.frame();
  const float row_height = tree.rect({0}).height();
  // GetStyle below reads the current ImGui context, which must be the one the tree was drawn in.
  ImGui::SetCurrentContext(tree.gui.context());
  tree.key(SDLK_PAGEDOWN);
  // The list is flat and starts at row 0, so the first index of the path equals the number of rows
  // moved.
  const std::size_t moved = tree.selection.primary->front();
  // The window's inner height over the row height, truncated.
  const float inner = 200.0f - 2 * ImGui::GetStyle().WindowPadding.y;
  // With an inner height of 184 and rows of 20 px, for example, 9.2 would give a step of 9.
  EXPECT_EQ(moved, static_cast<std::size_t>(inner / row_height));
  tree.key(SDLK_PAGEUP);
  EXPECT_EQ(tree.selection.primary, Path{0});
}

TEST(TreeKeys, KeysGoToTheTreeClickedLast) {
  TreeFixture tree(testing::sample_tree());
  tree.frames(2);
  tree.selection.select({0});
  // Marks a different tree as the active one, so this tree has to ignore the key.
  tree.gui.widgets().memory().set(active_tree_key(), uikit::WidgetId::of("another tree"));
  tree.key(SDLK_DOWN);
  EXPECT_EQ(tree.selection.primary, Path{0});
  // The press was not taken: another tree may use it.
  tree.click({1});
  // The click has made this tree active again and selected {1}, so one press leads to {2}.
  tree.key(SDLK_DOWN);
  EXPECT_EQ(tree.selection.primary, Path{2});
}

TEST(TreeKeys, TypeAheadFindsRowsByTheirLowerCaseStart) {
  TreeFixture tree(testing::sample_tree());
  tree.options.type_ahead = true;
  tree.frames(2);
  tree.gui.type_text("G");
  tree.frame();
  EXPECT_EQ(tree.selection.primary, Path{2});
  tree.gui.type_text("a");  // continues "ga"
  tree.frame();
  // Taken alone, the letter would have led to Alpha at {0}; staying on Gamma shows that the
  // letters are joined.
  EXPECT_EQ(tree.selection.primary, Path{2});
  tree.frames(70);  // more than a second of frames
  tree.gui.type_text("d");
  tree.frame();
  // The pause has dropped the earlier letters; joined to them, this one would match no row.
  EXPECT_EQ(tree.selection.primary, Path{3});
  tree.gui.type_text("x");  // "dx" matches nothing: the selection stays
  tree.frame();
  EXPECT_EQ(tree.selection.primary, Path{3});
}

}  // namespace
}  // namespace arbolet
