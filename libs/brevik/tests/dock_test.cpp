/*
 * Builds small trees of panes, tab bars and lines, wraps them in a Dock and checks how the layout
 * changes as panes are shown, closed, moved and added. Closing a pane with hide records its home,
 * and focus_or_add uses that record up when the pane returns; several tests destroy the home in
 * between to reach the fallbacks. Dock works on a copy of the tree, so the fixture's tree and tile
 * ids serve as the reference afterwards. Tests that remove tiles directly from the layout call
 * prune_keys before they use the dock again. The last tests cover docks held to one tab bar, the
 * list of shown documents and the tab widths.
 */
#include "brevik/dock/dock.hpp"

#include <gtest/gtest.h>

#include <string>

#include "brevik/dock/one_bar.hpp"
#include "brevik/dock/tab_width.hpp"

namespace brevik::dock {
namespace {

using Key = std::string;
using tiles::Tabs;

// left tabs [a, b, c], right tabs [d, inner tabs [e, f]], side by side.
struct Fixture {
  tiles::Tree<Key> tree{uikit::WidgetId::of("test-dock"), {}, {}};
  // These ids stay valid in a Dock made from the tree, since copying keeps them.
  TileId a, b, c, d, e, f, left, inner, right, root;

  // Builds from the leaves up, because a container is made from the ids of its children. The first
  // child of each tab bar starts as its active tab: a in left, d in right and e in inner.
  Fixture() {
    a = tree.insert_pane("a");
    b = tree.insert_pane("b");
    c = tree.insert_pane("c");
    d = tree.insert_pane("d");
    e = tree.insert_pane("e");
    f = tree.insert_pane("f");
    left = tree.layout.insert_tabs({a, b, c});
    inner = tree.layout.insert_tabs({e, f});
    right = tree.layout.insert_tabs({d, inner});
    root = tree.layout.insert_linear(tiles::Direction::Horizontal, {left, right});
    tree.layout.root = root;
  }

  Dock<Key> dock() const { return Dock<Key>::from_tree(tree); }
};

std::vector<Key> row(const Dock<Key>& dock, TileId tabs) { return dock.row_of(tabs); }

// Needs the id of a tab container that has an active tab; both the container and its active id are
// dereferenced unchecked.
TileId active_of(const Dock<Key>& dock, TileId tabs) { return *dock.layout.layout.get_as<Tabs>(tabs)->active; }

TEST(Dock, BuildingKeepsACopyAndNoMemories) {
  const Fixture fixture;
  const Dock<Key> dock = fixture.dock();
  EXPECT_EQ(dock.layout, fixture.tree);
  EXPECT_EQ(dock.initial, fixture.tree);
  EXPECT_TRUE(dock.remembered.empty());
  EXPECT_EQ(dock.keys(), (std::vector<Key>{"a", "b", "c", "d", "e", "f"}));
}

TEST(Dock, OnlyPanesNoTabHidesAreShown) {
  Fixture fixture;
  Dock<Key> dock = fixture.dock();
  EXPECT_EQ(dock.shown_keys(), (std::vector<Key>{"a", "d"}));
  // The inner bar's own active tab stays hidden while its bar is behind d.
  EXPECT_FALSE(dock.layout.layout.is_shown(fixture.e));
  dock.focus_or_add("f");
  // Bringing up f switches two bars: right now shows inner, and inner shows f. The left bar keeps
  // a.
  EXPECT_EQ(dock.shown_keys(), (std::vector<Key>{"a", "f"}));
  EXPECT_TRUE(dock.layout.layout.is_shown(fixture.inner));
  dock.hide("a");
  // Closing the active tab a makes its neighbour b the shown one.
  EXPECT_EQ(dock.shown_keys(), (std::vector<Key>{"b", "f"}));
  EXPECT_FALSE(dock.layout.layout.is_shown(fixture.a));
  EXPECT_TRUE(Dock<Key>{}.shown_keys().empty());
}

TEST(Dock, GatherSkipsUnknownTilesAndEmptyGridSlots) {
  Fixture fixture;
  std::vector<Key> keys;
  // No tile has the id 999, so nothing is appended.
  gather(fixture.tree, 999, keys);
  EXPECT_TRUE(keys.empty());
  const TileId g = fixture.tree.insert_pane("g");
  // The grid hangs from no other tile: gather starts at whatever tile it is given, not at the
  // root.
  const TileId grid = fixture.tree.layout.insert(tiles::Grid{{std::nullopt, g, std::nullopt}});
  gather(fixture.tree, grid, keys);
  EXPECT_EQ(keys, (std::vector<Key>{"g"}));
  EXPECT_TRUE(Dock<Key>{}.keys().empty());
}

TEST(Dock, FocusingABackgroundTabActivatesEveryEnclosingTab) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  ASSERT_EQ(active_of(dock, fixture.right), fixture.d);
  dock.focus_or_add("f");
  EXPECT_EQ(active_of(dock, fixture.right), fixture.inner);
  EXPECT_EQ(active_of(dock, fixture.inner), fixture.f);
  EXPECT_EQ(dock.keys().size(), 6u);
  // An existing pane is brought forward, not inserted a second time, so the number of tiles stays
  // the same.
  EXPECT_EQ(dock.layout.layout.tiles().size(), fixture.tree.layout.tiles().size());
}

TEST(Dock, AClosedPaneComesBackAsTheLastTabOfItsContainer) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  dock.hide("a");
  EXPECT_EQ(row(dock, fixture.left), (std::vector<Key>{"b", "c"}));
  ASSERT_EQ(dock.remembered.size(), 1u);
  EXPECT_EQ(dock.remembered.front().first, "a");
  EXPECT_EQ(dock.remembered.front().second.container, fixture.left);
  dock.focus_or_add("a");
  // The memory holds the container, not the old position: a was first and comes back last, as the
  // active tab. The record is gone after use.
  EXPECT_EQ(row(dock, fixture.left), (std::vector<Key>{"b", "c", "a"}));
  EXPECT_EQ(*dock.layout.key_of(active_of(dock, fixture.left)), "a");
  EXPECT_TRUE(dock.remembered.empty());
}

// A pane that is not in the layout looks for its place in this order: the home remembered when it
// was closed, then the bar of its kin, then the first bar. Whichever bar takes g also comes to the
// front, so right switches from d to inner.
TEST(Dock, ANewPaneJoinsTheBarOfItsKinUnlessItHasAHomeOfItsOwn) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  // The first bar in tile order is the left one; "e" sits in the inner bar.
  dock.focus_or_add_beside("g", "e");
  EXPECT_EQ(row(dock, fixture.inner), (std::vector<Key>{"e", "f", "g"}));
  EXPECT_EQ(*dock.layout.key_of(active_of(dock, fixture.inner)), "g");
  EXPECT_EQ(active_of(dock, fixture.right), fixture.inner);
  // Closed from the left bar, it goes back there whatever its kin.
  dock.hide("a");
  dock.focus_or_add_beside("a", "e");
  EXPECT_EQ(row(dock, fixture.left), (std::vector<Key>{"b", "c", "a"}));
  // Without its kin in the layout, the first bar takes it.
  dock.focus_or_add_beside("h", "nobody");
  EXPECT_EQ(row(dock, fixture.left), (std::vector<Key>{"b", "c", "a", "h"}));
}

TEST(Dock, WithoutItsHomeAPaneGetsANewBarWhereItsBarStood) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  // The share is set before hide, so that the record made there can carry it over to the new bar.
  dock.layout.layout.set_share(fixture.root, fixture.left, 3.0f);
  dock.hide("a");
  // The home container disappears (as the tidying does to an emptied bar).
  dock.layout.layout.remove(fixture.left);
  dock.layout.prune_keys();
  dock.focus_or_add("a");
  const auto pane = dock.layout.find("a");
  ASSERT_TRUE(pane.has_value());
  const auto bar = dock.layout.layout.parent_of(*pane);
  ASSERT_TRUE(bar.has_value());
  EXPECT_NE(*bar, fixture.left);
  // The new bar must take the old place in front of right, with the old share of 3, instead of
  // being added at the end of the line with a default share.
  EXPECT_EQ(dock.layout.layout.children_of(fixture.root), (std::vector<TileId>{*bar, fixture.right}));
  EXPECT_FLOAT_EQ(dock.layout.layout.get_as<tiles::Linear>(fixture.root)->share_of(*bar), 3.0f);
}

TEST(Dock, ABarThatStoodInALineGoneSinceComesBackInANewLine) {
  // right's line [d, lower] collapsed into right alone: the bar comes back below it.
  tiles::Tree<Key> tree{uikit::WidgetId::of("test-dock"), {}, {}};
  const TileId left = tree.layout.insert_tabs({tree.insert_pane("a")});
  const TileId upper = tree.layout.insert_tabs({tree.insert_pane("d")});
  const TileId lower = tree.layout.insert_tabs({tree.insert_pane("mixer")});
  const TileId column = tree.layout.insert_linear(tiles::Direction::Vertical, {upper, lower});
  tree.layout.set_share(column, upper, 4.0f);
  const TileId root = tree.layout.insert_linear(tiles::Direction::Horizontal, {left, column});
  tree.layout.root = root;
  Dock<Key> dock = Dock<Key>::from_tree(tree);
  dock.hide("mixer");
  dock.layout.layout.remove(lower);
  // Folds the line away by hand: upper takes the place of column in the root line, and the
  // orphaned column is then dropped. This leaves root with [left, upper].
  dock.layout.layout.replace(column, upper);
  dock.layout.layout.drop_unreachable();
  dock.layout.prune_keys();
  ASSERT_EQ(dock.layout.layout.children_of(root), (std::vector<TileId>{left, upper}));

  dock.focus_or_add("mixer");
  const auto bar = dock.tabs_holding("mixer");
  ASSERT_TRUE(bar.has_value());
  const auto line = dock.layout.layout.parent_of(upper);
  ASSERT_TRUE(line.has_value());
  const auto* linear = dock.layout.layout.get_as<tiles::Linear>(*line);
  ASSERT_NE(linear, nullptr);
  // The present layout no longer says that the two bars stood one above the other, in which order
  // or with what shares. All of it must be restored: a vertical line in the place of upper, with
  // mixer's bar below it and shares of 4 to 1, so upper takes four fifths of the height.
  EXPECT_EQ(linear->direction, tiles::Direction::Vertical);
  EXPECT_EQ(linear->children, (std::vector<TileId>{upper, *bar}));
  EXPECT_FLOAT_EQ(linear->share_of(upper), 4.0f);
  EXPECT_FLOAT_EQ(linear->share_of(*bar), 1.0f);
  EXPECT_EQ(dock.layout.layout.children_of(root), (std::vector<TileId>{left, *line}));
}

TEST(Dock, WithoutItsHomeOrItsNeighbourAPaneGoesToATabContainerOrTheRootContainer) {
  struct Case {
    const char* name;
    bool keep_other_tabs;
    // A pointer to member, because the tile ids exist only once each case has built its own
    // Fixture.
    TileId Fixture::*expected_parent;
  };
  const Case cases[] = {
      {"the first tab container in tile order", true, &Fixture::inner},
      {"the root container", false, &Fixture::root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixture fixture;
    Dock<Key> dock = fixture.dock();
    dock.hide("a");
    // The home and the bar beside it disappear; what they held stays in the root line.
    dock.layout.layout.remove(fixture.left);
    const TileId d = *dock.layout.find("d");
    // d and inner are detached before right is removed, so that they do not go with it. Hung on
    // the root line afterwards, they leave [d, inner] in the first case and [d] in the second,
    // where no tab container remains and a lands directly in the line.
    dock.layout.layout.detach(fixture.right, d);
    dock.layout.layout.detach(fixture.right, fixture.inner);
    dock.layout.layout.remove(fixture.right);
    dock.layout.layout.append_child(fixture.root, d);
    if (c.keep_other_tabs) {
      dock.layout.layout.append_child(fixture.root, fixture.inner);
    } else {
      dock.layout.layout.remove(fixture.inner);
    }
    dock.layout.prune_keys();
    dock.focus_or_add("a");
    const auto pane = dock.layout.find("a");
    ASSERT_TRUE(pane.has_value());
    EXPECT_EQ(dock.layout.layout.parent_of(*pane), fixture.*c.expected_parent);
  }
}

TEST(Dock, ADockWithoutARootStaysEmpty) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  dock.layout.layout.remove(fixture.root);
  dock.layout.prune_keys();
  // With no root there is nowhere to put the pane, and the call leaves the dock as it is.
  dock.focus_or_add("a");
  EXPECT_FALSE(dock.holds("a"));
  EXPECT_TRUE(dock.keys().empty());
}

TEST(Dock, ASinglePaneAsRootTakesNoNewPane) {
  tiles::Tree<Key> tree{uikit::WidgetId::of("single"), {}, {}};
  tree.layout.root = tree.insert_pane("only");
  Dock<Key> dock = Dock<Key>::from_tree(tree);
  // The root is a pane, not a container, so it cannot take a child, and the new key is dropped.
  dock.focus_or_add("other");
  EXPECT_FALSE(dock.holds("other"));
  EXPECT_EQ(dock.keys(), (std::vector<Key>{"only"}));
}

TEST(Dock, ClosingTheSameKeyTwiceKeepsOnlyTheLaterHome) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  dock.hide("a");
  dock.hide("b");
  // Puts a second life of "a" into the right bar, so that closing it again finds an older record
  // for the same key.
  const TileId again = dock.layout.insert_pane("a");
  dock.layout.layout.append_child(fixture.right, again);
  dock.hide("a");
  // One record each for a and b; without replacing the older one there would be three.
  ASSERT_EQ(dock.remembered.size(), 2u);
  const auto entry = std::ranges::find_if(dock.remembered, [](const auto& e) { return e.first == "a"; });
  EXPECT_EQ(entry->second.container, fixture.right);
}

// A home is a place inside a parent. A container is no pane to bring back, and a pane that is
// itself the root has no parent, so neither leaves a record.
TEST(Dock, RememberingIgnoresTheRootAndContainers) {
  Fixture fixture;
  Remembered<Key> remembered;
  remember(remembered, fixture.tree, fixture.left);
  EXPECT_TRUE(remembered.empty());
  tiles::Tree<Key> lone{uikit::WidgetId::of("lone"), {}, {}};
  lone.layout.root = lone.insert_pane("x");
  remember(remembered, lone, *lone.layout.root);
  EXPECT_TRUE(remembered.empty());
}

TEST(Dock, SteppingWrapsAroundTheBar) {
  const Fixture fixture;
  const Dock<Key> dock = fixture.dock();
  struct Case {
    Key key;
    Step direction;
    std::optional<Key> expected;
  };
  // The neighbour is counted around the end of the bar: from c, at index 2 of 3, forward gives
  // index 0, which is a. A key that is not in the dock has no neighbour.
  const Case cases[] = {
      {"c", Step::Forward, "a"},
      {"a", Step::Back, "c"},
      {"a", Step::Forward, "b"},
      // The bar of d also holds a container, which stepping does not count.
      {"d", Step::Forward, "d"},
      {"d", Step::Back, "d"},
      {"missing", Step::Forward, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dock.step(c.key, c.direction), c.expected) << c.key;
}

TEST(Dock, SteppingOutsideATabContainerYieldsNothing) {
  tiles::Tree<Key> tree{uikit::WidgetId::of("line"), {}, {}};
  const TileId x = tree.insert_pane("x");
  // x sits directly in a line, so there is no tab bar to step through.
  tree.layout.root = tree.layout.insert_linear(tiles::Direction::Vertical, {x});
  const Dock<Key> dock = Dock<Key>::from_tree(tree);
  EXPECT_EQ(dock.step("x", Step::Forward), std::nullopt);
  EXPECT_EQ(dock.tabs_holding("x"), std::nullopt);
}

TEST(Dock, ShiftingMovesOneTabAndWrapsAround) {
  struct Case {
    Key key;
    Step direction;
    std::vector<Key> expected;
  };
  // At the ends the tab is moved, not swapped: c shifted forward goes to the front and gives [c,
  // a, b], where a swap with a would give [c, b, a]. In the middle it changes places with its
  // neighbour.
  const Case cases[] = {
      {"c", Step::Forward, {"c", "a", "b"}},
      {"a", Step::Back, {"b", "c", "a"}},
      {"a", Step::Forward, {"b", "a", "c"}},
      {"b", Step::Back, {"b", "a", "c"}},
  };
  for (const Case& c : cases) {
    // Shifting alters the order, so each case starts from a fresh dock.
    const Fixture fixture;
    Dock<Key> dock = fixture.dock();
    dock.shift(c.key, c.direction);
    EXPECT_EQ(row(dock, fixture.left), c.expected) << c.key;
    EXPECT_EQ(active_of(dock, fixture.left), fixture.a) << "the active tab stays";
  }
}

TEST(Dock, ShiftingCountsContainersAndLeavesASingleTabAlone) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  // Unlike step, shift counts the container beside d as a neighbour and trades places with it.
  dock.shift("d", Step::Forward);
  EXPECT_EQ(dock.layout.layout.children_of(fixture.right), (std::vector<TileId>{fixture.inner, fixture.d}));
  // Closing f leaves e as the single tab of inner, so there is nowhere to move it.
  dock.hide("f");
  const std::vector<TileId> before = dock.layout.layout.children_of(fixture.inner);
  dock.shift("e", Step::Forward);
  EXPECT_EQ(dock.layout.layout.children_of(fixture.inner), before);
}

TEST(Dock, InsertingNextToAReference) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  EXPECT_FALSE(dock.insert_next_to("n", "missing"));
  // Comparing the whole tree shows that the failed call has not left a stray pane n behind.
  EXPECT_EQ(dock.layout, fixture.tree);
  EXPECT_TRUE(dock.insert_next_to("n", "b"));
  EXPECT_EQ(row(dock, fixture.left), (std::vector<Key>{"a", "b", "n", "c"}));
  EXPECT_EQ(*dock.layout.key_of(active_of(dock, fixture.left)), "n");
}

TEST(Dock, SharesAreSetOnLinearContainersOnly) {
  Fixture fixture;
  const std::pair<TileId, float> shares[] = {{fixture.left, 1.6f}, {fixture.right, 5.0f}};
  set_shares(fixture.tree.layout, fixture.root, shares);
  const auto* line = fixture.tree.layout.get_as<tiles::Linear>(fixture.root);
  EXPECT_FLOAT_EQ(line->share_of(fixture.left), 1.6f);
  EXPECT_FLOAT_EQ(line->share_of(fixture.right), 5.0f);
  const tiles::Layout before = fixture.tree.layout;
  // left is a tab container, which has no shares, so the same call must change nothing.
  set_shares(fixture.tree.layout, fixture.left, shares);
  EXPECT_EQ(fixture.tree.layout, before);
}

TEST(Dock, ResetRestoresTheFirstLayoutAndForgetsHomes) {
  const Fixture fixture;
  Dock<Key> dock = fixture.dock();
  dock.hide("a");
  dock.shift("c", Step::Back);
  dock.insert_next_to("n", "d");
  // Read before the reset. This is the id the discarded layout would hand out next, so the first
  // insert afterwards may equal it but not fall below it.
  const TileId last_issued = dock.layout.layout.next_id();
  dock.reset();
  // The trees compare equal although ids go on from a higher number, so the comparison does not
  // cover the counter.
  EXPECT_EQ(dock.layout, fixture.tree);
  EXPECT_TRUE(dock.remembered.empty());
  // Ids issued after the reset do not repeat those of the discarded layout.
  EXPECT_GE(dock.layout.insert_pane("z"), last_issued);
}

TEST(Dock, HoldingToOneBar) {
  const auto id = uikit::WidgetId::of("bar");
  std::optional<Dock<Key>> dock;
  const std::vector<Key> first = {"x", "y", "z"};
  keep_one_bar<Key>(dock, id, first);
  ASSERT_TRUE(dock.has_value());
  EXPECT_EQ(dock->keys(), first);
  EXPECT_EQ(dock->layout.id, id);

  // The user's order survives, and an unchanged dock keeps its tiles.
  dock->shift("x", Step::Forward);
  const tiles::Tree<Key> dragged = dock->layout;
  keep_one_bar<Key>(dock, id, first);
  EXPECT_EQ(dock->layout, dragged);

  const std::vector<Key> changed = {"z", "w", "x"};
  // From [y, x, z], y is dropped because the new list lacks it, x and z keep the user's order, and
  // the new key w goes to the end. The order of the list itself does not rearrange tabs that are
  // already there.
  keep_one_bar<Key>(dock, id, changed);
  EXPECT_EQ(dock->keys(), (std::vector<Key>{"x", "z", "w"}));

  // A tab moved out into a split is folded back into the one bar.
  tiles::Layout& layout = dock->layout.layout;
  const TileId bar = *layout.root;
  const TileId w = *dock->layout.find("w");
  // w leaves the bar before it gets a bar of its own, so that it does not hang in two places at
  // once.
  layout.detach(bar, w);
  layout.root = layout.insert_linear(tiles::Direction::Horizontal, {bar, layout.insert_tabs({w})});
  keep_one_bar<Key>(dock, id, changed);
  // Fetched anew, since the call above may have replaced the dock that the earlier reference
  // pointed into.
  const tiles::Layout& rebuilt = dock->layout.layout;
  ASSERT_NE(rebuilt.get_as<Tabs>(*rebuilt.root), nullptr);
  EXPECT_EQ(dock->keys(), (std::vector<Key>{"x", "z", "w"}));
}

TEST(Dock, OneBarKeepsTheFirstListsOrder) {
  const std::vector<int> keys = {3, 1, 2, 5};
  const std::vector<int> among = {5, 2, 3};
  // The first list gives the order and the second one filters: 1 is missing from the second, so it
  // drops out, and 3, 2, 5 stay as they stood.
  EXPECT_EQ(one_bar<int>(keys, among), (std::vector<int>{3, 2, 5}));
}

TEST(Dock, ShownDocumentsLeaveOutImportsUnlessLive) {
  const OpenDocument documents[] = {{11, false}, {12, true}, {13, true}, {14, false}};
  EXPECT_EQ(shown_documents(documents, 0, 4, 0, 11), (std::vector<std::uint64_t>{11, 14}));
  // 13 is flagged like 12 but is the live document, at index 2, so it stays in the list.
  EXPECT_EQ(shown_documents(documents, 0, 4, 2, 13), (std::vector<std::uint64_t>{11, 13, 14}));
  // The range runs from index 3 up to but not including 6. Only index 3 has a document; the two
  // places past the end are filled with 0.
  EXPECT_EQ(shown_documents(documents, 3, 6, 0, 11), (std::vector<std::uint64_t>{14, 0, 0}));
}

TEST(TabWidth, Rules) {
  struct Case {
    TabWidth rule;
    std::optional<float> available;
    std::size_t count;
    std::optional<float> expected;
  };
  const float nan = std::nanf("");
  // The gap is 8. Three shared tabs in 400 get (400 - 2 * 8) / 3 = 128 each. Ten would get (400 -
  // 9 * 8) / 10 = 32.8, which is raised to the minimum of 60. No tabs at all give the maximum of
  // 180, without a division by zero, and a maximum that is not a number falls back to the minimum.
  // Without a known width, shared gives no value, while fixed does not need one.
  const Case cases[] = {
      {TabWidth::natural(), 400.0f, 3, std::nullopt},
      {TabWidth::fixed(90.0f), std::nullopt, 3, 90.0f},
      {TabWidth::shared(180.0f, 60.0f), std::nullopt, 3, std::nullopt},
      {TabWidth::shared(180.0f, 60.0f), 400.0f, 3, 128.0f},
      {TabWidth::shared(180.0f, 60.0f), 400.0f, 10, 60.0f},
      {TabWidth::shared(180.0f, 60.0f), 400.0f, 0, 180.0f},
      {TabWidth::shared(nan, 60.0f), 400.0f, 3, 60.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule.of(c.available, c.count, 8.0f), c.expected);
}

TEST(TabWidth, TrailingIdsDifferPerTabBar) {
  // The id joins a fixed name with the tab bar's number, so two bars drawn in the same frame do
  // not share widget state.
  EXPECT_EQ(trailing(4), uikit::WidgetId::of("brevik::trailing").with(std::uint64_t{4}));
  EXPECT_NE(trailing(4), trailing(5));
}

}  // namespace
}  // namespace brevik::dock
