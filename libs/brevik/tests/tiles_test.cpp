/*
 * Builds small tile trees by hand and checks how Layout edits them and what simplify() leaves of
 * them. The trees grow from the leaves up: panes first, then containers around their ids, then the
 * root. The outcome is read back by id, so a container that survives simplify() is expected to
 * keep the id it was inserted under.
 */
#include "brevik/tiles/simplify.hpp"

#include <gtest/gtest.h>

#include "brevik/tiles/layout.hpp"

namespace brevik::tiles {
namespace {

// The six switches are given by position; one added to the end of the struct would take its
// default here, not true.
SimplificationOptions all_on() { return {true, true, true, true, true, true}; }

TEST(Layout, ActivationWalksFromTheRoot) {
  Layout layout;
  const TileId a = layout.insert_pane();
  const TileId b = layout.insert_pane();
  const TileId c = layout.insert_pane();
  const TileId inner = layout.insert_tabs({b, c});
  const TileId outer = layout.insert_tabs({a, inner});
  layout.root = outer;
  // c lies two containers deep, so one call has to set both levels: outer shows inner, the child
  // on the way, and inner shows c itself.
  layout.make_active(c);
  EXPECT_EQ(layout.get_as<Tabs>(outer)->active, inner);
  EXPECT_EQ(layout.get_as<Tabs>(inner)->active, c);
  // A detached tile changes nothing.
  const TileId loose = layout.insert_pane();
  layout.make_active(loose);
  EXPECT_EQ(layout.get_as<Tabs>(inner)->active, c);
}

TEST(Layout, RemovingTheActiveTabShowsItsNeighbour) {
  Layout layout;
  const TileId a = layout.insert_pane();
  const TileId b = layout.insert_pane();
  const TileId c = layout.insert_pane();
  const TileId tabs = layout.insert_tabs({a, b, c});
  layout.root = tabs;
  layout.make_active(c);
  // c is the last tab and has no right-hand neighbour, so the choice falls back to b on its left.
  layout.remove(c);
  EXPECT_EQ(layout.get_as<Tabs>(tabs)->active, b);
  EXPECT_FALSE(layout.contains(c));
  // Removing the root container takes a and b with it and clears root.
  layout.remove(tabs);
  EXPECT_FALSE(layout.root.has_value());
  EXPECT_TRUE(layout.tiles().empty());
}

TEST(Layout, IdsAreNeverIssuedTwice) {
  Layout layout;
  const TileId first = layout.insert_pane();
  layout.remove(first);
  EXPECT_NE(layout.insert_pane(), first);
}

TEST(Simplify, EmptyAndSingleChildContainersGiveWay) {
  Layout layout;
  const TileId a = layout.insert_pane();
  const TileId b = layout.insert_pane();
  const TileId empty_tabs = layout.insert_tabs({});
  const TileId single_a = layout.insert_tabs({a});
  const TileId single_b = layout.insert_tabs({b});
  const TileId wrapper = layout.insert_tabs({single_b});  // tabs around tabs
  const TileId empty_grid = layout.insert_grid({});
  const TileId root = layout.insert_linear(Direction::Horizontal, {empty_tabs, single_a, wrapper, empty_grid});
  layout.root = root;
  // Two of the four children are empty and go, and wrapper gives its place to its only child
  // single_b, so two remain in their old order.
  simplify(layout, all_on());
  // A pane keeps its own tab bar; the tab container around a tab container goes.
  EXPECT_EQ(layout.children_of(root), (std::vector<TileId>{single_a, single_b}));
  EXPECT_FALSE(layout.contains(empty_tabs));
  EXPECT_FALSE(layout.contains(wrapper));
  EXPECT_FALSE(layout.contains(empty_grid));
}

TEST(Simplify, BarePanesGetATabBar) {
  Layout layout;
  const TileId a = layout.insert_pane();
  layout.root = a;
  simplify(layout, all_on());
  // The tab bar is a new tile that replaces a as the root, so it is looked up through layout.root.
  const Tabs* tabs = layout.get_as<Tabs>(*layout.root);
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->children, (std::vector<TileId>{a}));
  EXPECT_EQ(tabs->active, a);
}

TEST(Simplify, ALineInALineOfTheSameDirectionJoinsItsParent) {
  Layout layout;
  // Each pane starts inside its own tab container; a bare one would be wrapped during simplify()
  // and the line would hold new ids.
  const TileId a = layout.insert_tabs({layout.insert_pane()});
  const TileId b = layout.insert_tabs({layout.insert_pane()});
  const TileId c = layout.insert_tabs({layout.insert_pane()});
  const TileId nested = layout.insert_linear(Direction::Horizontal, {b, c});
  layout.set_share(nested, b, 1.0f);
  layout.set_share(nested, c, 3.0f);
  const TileId root = layout.insert_linear(Direction::Horizontal, {a, nested});
  // The children split the share of the line they came from in their own ratio: 2 * 1/4 = 0.5 for
  // b and 2 * 3/4 = 1.5 for c.
  layout.set_share(root, nested, 2.0f);
  layout.root = root;
  simplify(layout, all_on());
  const Linear* line = layout.get_as<Linear>(root);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->children, (std::vector<TileId>{a, b, c}));
  EXPECT_FLOAT_EQ(line->share_of(b), 0.5f);
  EXPECT_FLOAT_EQ(line->share_of(c), 1.5f);
  EXPECT_FALSE(layout.contains(nested));
}

TEST(Simplify, SwitchesThatAreOffKeepTheLayout) {
  Layout layout;
  const TileId a = layout.insert_pane();
  const TileId empty = layout.insert_tabs({});
  layout.root = layout.insert_linear(Direction::Vertical, {a, empty});
  const Layout before = layout;
  simplify(layout, {});
  EXPECT_EQ(layout, before);
}

TEST(Simplify, UnreachableTilesAreDropped) {
  Layout layout;
  const TileId a = layout.insert_pane();
  const TileId loose = layout.insert_pane();
  layout.root = layout.insert_tabs({a});
  // Default options clean up no containers, yet a tile that the root does not reach still goes.
  simplify(layout, {});
  EXPECT_FALSE(layout.contains(loose));
  EXPECT_TRUE(layout.contains(a));
}

}  // namespace
}  // namespace brevik::tiles
