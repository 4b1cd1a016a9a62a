/*
 * Drives a dock of tabbed panes through a headless window and checks what it draws, what it asks
 * of its content and how its tree changes. A test builds a DockView from columns of keys; each
 * frame hands the window's area and the Recorder to the dock, which reports drawn and closed panes
 * there. Titles are located in the draw data of the last frame, so a frame must have run before
 * one can be clicked or measured. Drags are played by hand: the pointer or the button changes,
 * then a frame runs so the dock sees that change by itself.
 */
#include "brevik/dock/ui.hpp"
#include "brevik/dock/view_menu.hpp"

#include <gtest/gtest.h>

#include "brevik/accent/accent.hpp"
#include "brevik/accent/colour.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/dock/tab.hpp"
#include "brevik/panel.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace brevik::dock {
namespace {

namespace test = tavrin::test;
using Key = std::string;
using test::HeadlessGui;

// A content that records what the dock asked of it.
class Recorder final : public Panes<Key> {
 public:
  // Keys pile up in draw order over all frames and nothing clears them, so an exact comparison
  // holds only after a single frame.
  void ui(const Key& key, const Rect&) override { drawn.push_back(key); }
  std::string title(const Key& key) override { return "Pane " + key; }
  std::vector<Key> all() override { return offered; }
  void closed(const Key& key) override { closes.push_back(key); }
  // Keys starting with "grey" fall in domain 5 and the rest in 2, which gives the tint test two
  // accents to tell apart.
  int domain(const Key& key) override { return key.starts_with("grey") ? 5 : 2; }
  // A key starting with "fixed" refuses closing; the width and middle-click tests depend on that
  // prefix.
  bool closable(const Key& key) override { return !key.starts_with("fixed"); }
  int max_tab_rows() override { return rows; }

  std::vector<Key> drawn;
  std::vector<Key> closes;
  std::vector<Key> offered;
  // Read through max_tab_rows, so a test that wants more rows must set it before its frame.
  int rows = 1;
};

// Makes one tab bar per column under a horizontal root, keeping the given order: {{"a", "b"},
// {"c"}} becomes a left bar with a and b and a right bar with c. The root is linear even for a
// single column.
tiles::Tree<Key> bars(std::vector<std::vector<Key>> columns) {
  tiles::Tree<Key> tree{uikit::WidgetId::of("dock-ui-test"), {}, {}};
  std::vector<TileId> bars;
  for (const auto& column : columns) {
    std::vector<TileId> panes;
    for (const Key& key : column) panes.push_back(tree.insert_pane(key));
    bars.push_back(tree.layout.insert_tabs(panes));
  }
  tree.layout.root = tree.layout.insert_linear(tiles::Direction::Horizontal, bars);
  return tree;
}

// Members are built in this order and destroyed in reverse, so the gui is there before the dock
// and outlives it.
struct DockView {
  HeadlessGui gui{{1200, 700}};
  Dock<Key> dock;
  Recorder panes;

  explicit DockView(std::initializer_list<std::vector<Key>> columns)
      : dock(Dock<Key>::from_tree(bars(std::vector<std::vector<Key>>(columns)))) {}

  // The closure captures this, so it must not be run after the fixture is gone.
  HeadlessGui::View view() {
    return [this] { fill_window("root", [this](const Rect& area) { dock.ui(area, panes); }); };
  }
  void frame() { gui.frame(view()); }
  // A title that is not drawn fails the test without stopping it, and the caller goes on with a
  // default rectangle.
  test::Rect text(std::string_view shown) {
    const auto found = test::find_text(gui.draw_data(), shown);
    EXPECT_TRUE(found.has_value()) << shown;
    return found.value_or(test::Rect{});
  }
  // The place is looked up before the click, from the last drawn frame; the view goes along
  // because the click has to draw frames for the dock to react.
  void click(std::string_view shown, ImGuiMouseButton button = ImGuiMouseButton_Left) {
    gui.click(text(shown).centre(), view(), button);
  }
  // Counts bars from the left, as children of the root. The root, the tabs container and its
  // active pane are dereferenced unchecked, so the bar must exist and hold a pane.
  Key active_in(std::size_t bar) {
    const tiles::Layout& layout = dock.layout.layout;
    const TileId tabs = layout.children_of(*layout.root).at(bar);
    return *dock.layout.key_of(*layout.get_as<tiles::Tabs>(tabs)->active);
  }
};

TEST(DockUi, DrawsTheActivePaneOfEveryBarAndTheirTabs) {
  DockView fixture({{"a", "b"}, {"c"}});
  fixture.frame();
  // After one frame the list is exact: b is behind a, so its title is drawn in the bar but its
  // content is not asked for.
  EXPECT_EQ(fixture.panes.drawn, (std::vector<Key>{"a", "c"}));
  for (const char* title : {"Pane a", "Pane b", "Pane c"}) EXPECT_EQ(test::count_text(fixture.gui.draw_data(), title), 1u);
}

TEST(DockUi, ClickingATabMakesItActive) {
  DockView fixture({{"a", "b"}, {"c"}});
  fixture.frame();
  fixture.click("Pane b");
  EXPECT_EQ(fixture.active_in(0), "b");
  // The right bar is drawn after the left one, so c closes every frame's list; b has to be
  // searched for, since the keys of earlier frames are still there.
  EXPECT_EQ(fixture.panes.drawn.back(), "c");
  EXPECT_NE(std::ranges::find(fixture.panes.drawn, "b"), fixture.panes.drawn.end());
}

TEST(DockUi, TabsAreTheirTitlePlusMarginsAndCloseRoom) {
  DockView fixture({{"a", "fixed"}});
  fixture.frame();
  // ImGui measures with its current font, which is set once a frame has begun; hence the frame
  // above.
  const float title_a = ImGui::CalcTextSize("Pane a").x;
  const float title_fixed = ImGui::CalcTextSize("Pane fixed").x;
  const std::vector<Measured> measured = measure(fixture.dock.layout.layout);
  // The closable tab gets 32 beyond its text and the fixed one 16, so the close box accounts for
  // 16 of it.
  EXPECT_FLOAT_EQ(tab_width("Pane a", true, TabWidth::natural(), measured, 1), title_a + 32.0f);
  EXPECT_FLOAT_EQ(tab_width("Pane fixed", false, TabWidth::natural(), measured, 2), title_fixed + 16.0f);
}

TEST(DockUi, AMiddleClickClosesOnlyClosableTabs) {
  DockView fixture({{"a", "fixed", "b"}});
  fixture.frame();
  // The dock has to ask closable() first: the pane stays and no close notice is sent.
  fixture.click("Pane fixed", ImGuiMouseButton_Middle);
  EXPECT_TRUE(fixture.dock.holds("fixed"));
  EXPECT_TRUE(fixture.panes.closes.empty());
  fixture.click("Pane b", ImGuiMouseButton_Middle);
  EXPECT_FALSE(fixture.dock.holds("b"));
  EXPECT_EQ(fixture.panes.closes, (std::vector<Key>{"b"}));
  // A closed pane leaves its key and its former place behind, which lets it return later.
  ASSERT_EQ(fixture.dock.remembered.size(), 1u);
  EXPECT_EQ(fixture.dock.remembered.front().first, "b");
}

TEST(DockUi, TheCloseBoxClosesTheLastTabAndItsBarGoesNextFrame) {
  DockView fixture({{"a"}, {"c"}});
  fixture.frame();
  // Taken before the close, because afterwards no bar holds c and the id could not be looked up.
  const TileId bar = *fixture.dock.tabs_holding("c");
  // The close box is the 12-point square at the tab's right margin.
  const test::Rect title = fixture.text("Pane c");
  // From the title's right edge, the margin leads to the box and 6, half of its 12 points, to its
  // middle.
  const ImVec2 box{title.max.x + tab_margin + 6.0f, title.centre().y};
  fixture.gui.click(box, fixture.view());
  EXPECT_EQ(fixture.panes.closes, (std::vector<Key>{"c"}));
  EXPECT_FALSE(fixture.dock.holds("c"));
  // The remembered place still names the old bar, although that bar is removed by the next frame.
  EXPECT_EQ(fixture.dock.remembered.front().second.container, bar);
  fixture.frame();
  EXPECT_FALSE(fixture.dock.layout.layout.contains(bar));
  // The home is gone: the pane comes back in a bar of its own where its bar stood,
  // right of the remaining one.
  fixture.dock.focus_or_add("c");
  // The returned pane needs a frame before its title has a position to compare.
  fixture.frame();
  EXPECT_EQ(fixture.dock.row_of(*fixture.dock.tabs_holding("a")), (std::vector<Key>{"a"}));
  EXPECT_EQ(fixture.dock.row_of(*fixture.dock.tabs_holding("c")), (std::vector<Key>{"c"}));
  EXPECT_GT(fixture.text("Pane c").min.x, fixture.text("Pane a").max.x);
}

TEST(DockUi, ActiveTabsAreTintedAndInactiveOnesFaded) {
  DockView fixture({{"a", "b"}, {"grey"}});
  fixture.frame();
  // The expected colours are worked out for the dark look, which the fixture draws in here.
  const bool light = false;
  const ImU32 tinted = accent::tinted(2, 1.0f, light).packed();
  const ImU32 grey_tinted = accent::tinted(5, 1.0f, light).packed();
  EXPECT_GT(fixture.gui.vertices_with_colour(accent::accent(2, 1.0f, light).packed()), 0u) << "active text";
  EXPECT_GT(fixture.gui.vertices_with_colour(tinted), 0u);
  EXPECT_GT(fixture.gui.vertices_with_colour(grey_tinted), 0u);
  EXPECT_GT(fixture.gui.vertices_with_colour(accent::accent(5, 1.0f, light).packed()), 0u);
  // The inactive tab's text: the accent mixed 45 % toward the panel fill, as far as
  // it still reads on the panel.
  const ImU32 panel = ImGui::GetColorU32(ImGuiCol_WindowBg);
  // ImGui packs red in the lowest byte, then green and blue, and each cast keeps only the low 8
  // bits: 0xFF302010 gives 0x10, 0x20, 0x30. Alpha is set to 255 so the fill counts as opaque.
  const accent::Rgba fill{static_cast<std::uint8_t>(panel), static_cast<std::uint8_t>(panel >> 8),
                          static_cast<std::uint8_t>(panel >> 16), 255};
  const ImU32 faded = accent::readable_on(accent::blend(accent::accent(2, 1.0f, light), fill, 0.45f), fill, 6.0f).packed();
  const auto faded_box = fixture.gui.bounds_of_colour(faded);
  ASSERT_TRUE(faded_box.has_value());
  // The centre of the faded vertices must fall inside b's title, which ties the colour to that
  // text and not to some other shape.
  EXPECT_TRUE(fixture.text("Pane b").contains(faded_box->centre()));
  // The tinted background reaches down to the pane below the bar.
  const auto tinted_box = fixture.gui.bounds_of_colour(tinted);
  ASSERT_TRUE(tinted_box.has_value());
  // One pixel of slack is left for the edge of the background.
  EXPECT_GE(tinted_box->max.y, tiles::tab_row_height() - 1.0f);
}

TEST(DockUi, AnInactiveTabsTitleReadsOnThePanelInBothLooks) {
  for (const bool light : {false, true}) {
    DockView fixture({{"a", "b"}});
    // The look is set after the fixture has made its context and before the frame, so the frame is
    // drawn with it.
    accent::dress(1.0f);
    accent::set_base(light ? accent::Base::Light : accent::Base::Dark);
    fixture.frame();
    const ImU32 panel = ImGui::GetColorU32(ImGuiCol_WindowBg);
    const accent::Rgba fill{static_cast<std::uint8_t>(panel), static_cast<std::uint8_t>(panel >> 8),
                            static_cast<std::uint8_t>(panel >> 16), 255};
    const ImU32 text = tab_colours(true, 2, false).text;
    const accent::Rgba title{static_cast<std::uint8_t>(text), static_cast<std::uint8_t>(text >> 8),
                             static_cast<std::uint8_t>(text >> 16), 255};
    EXPECT_GE(accent::contrast(title, fill), 6.0f) << (light ? "light" : "dark");
    // Without this the contrast could be right for a colour that the tab never uses.
    EXPECT_GT(fixture.gui.vertices_with_colour(text), 0u) << "the title of the tab behind";
  }
}

TEST(DockUi, BarsWrapIntoAtMostTheirRowCount) {
  struct Case {
    int rows;
    float expected_bottom_rows;
  };
  // Forty tabs are far too many for one row of the 1200-pixel window, so the bar has to fill every
  // row it is allowed.
  for (const Case c : {Case{1, 1.0f}, Case{3, 3.0f}}) {
    std::vector<Key> many;
    for (int i = 0; i < 40; ++i) many.push_back("tab" + std::to_string(i));
    DockView fixture({many});
    fixture.panes.rows = c.rows;
    fixture.frame();
    const auto content = fixture.dock.layout.layout.rect_of(*fixture.dock.tabs_holding("tab0"));
    ASSERT_TRUE(content.has_value());
    float lowest = 0.0f;
    for (const auto& key : many) {
      // A tab that found no room has no drawn title and is passed over.
      if (const auto found = test::find_text(fixture.gui.draw_data(), "Pane " + key)) lowest = std::max(lowest, found->max.y);
    }
    EXPECT_LE(lowest, c.expected_bottom_rows * tiles::tab_row_height()) << c.rows;
    // With the check above this pins the row of the lowest title: for 3 rows it must end below 2
    // row heights and no lower than 3.
    EXPECT_GT(lowest, (c.expected_bottom_rows - 1.0f) * tiles::tab_row_height()) << c.rows;
  }
}

TEST(DockUi, DraggingATabOntoAnotherBarMovesIt) {
  DockView fixture({{"a", "b"}, {"c"}});
  fixture.frame();
  // Both places are read before the drag, since the titles move once the tab is lifted.
  const ImVec2 from = fixture.text("Pane b").centre();
  const ImVec2 to = fixture.text("Pane c").max;
  // The pointer rests on the tab for a frame before the press, so the tab is already hovered when
  // the button goes down.
  fixture.gui.move_pointer(from);
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, true);
  fixture.frame();
  for (int step = 1; step <= 4; ++step) {
    // Moves in quarters along the bar to 20 pixels right of c's title, keeping the height: from
    // 100 to a title ending at 680 the stops are 250, 400, 550 and 700. Ending past c is what puts
    // b behind it.
    fixture.gui.move_pointer({from.x + (to.x + 20.0f - from.x) * static_cast<float>(step) / 4.0f, from.y});
    fixture.frame();
  }
  // While dragged the tab leaves a gap: its title is drawn only at the pointer.
  EXPECT_EQ(test::count_text(fixture.gui.draw_data(), "Pane b"), 1u);
  fixture.gui.set_button(ImGuiMouseButton_Left, false);
  fixture.frame();
  EXPECT_EQ(fixture.dock.row_of(*fixture.dock.tabs_holding("c")), (std::vector<Key>{"c", "b"}));
  EXPECT_EQ(fixture.dock.row_of(*fixture.dock.tabs_holding("a")), (std::vector<Key>{"a"}));
  // Moving a tab between bars must not pass for closing it.
  EXPECT_TRUE(fixture.panes.closes.empty());
}

TEST(DockUi, DroppingAtAPanesEdgeSplitsIt) {
  DockView fixture({{"a", "b"}});
  fixture.frame();
  const ImVec2 from = fixture.text("Pane b").centre();
  fixture.gui.move_pointer(from);
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, true);
  fixture.frame();
  // The first stop pulls the tab down out of its bar, the second lies near the right edge of the
  // 1200-pixel window at half its height, so the split puts b on the right.
  for (const ImVec2 at : {ImVec2{from.x + 30.0f, from.y + 30.0f}, ImVec2{1150.0f, 350.0f}}) {
    fixture.gui.move_pointer(at);
    fixture.frame();
  }
  fixture.gui.set_button(ImGuiMouseButton_Left, false);
  fixture.frame();
  fixture.frame();
  const tiles::Layout& layout = fixture.dock.layout.layout;
  const auto* root = layout.get_as<tiles::Linear>(*layout.root);
  // get_as gives null for a root of another kind, so the test stops here before reading the
  // children.
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(fixture.dock.row_of(root->children[0]), (std::vector<Key>{"a"}));
  EXPECT_EQ(fixture.dock.row_of(root->children[1]), (std::vector<Key>{"b"}));
}

TEST(DockUi, DraggingTheSplitHandleMovesShare) {
  DockView fixture({{"a"}, {"b"}});
  fixture.frame();
  const TileId root = *fixture.dock.layout.layout.root;
  // Copied by value, because the layout's own rectangle changes during the drag.
  const auto left = *fixture.dock.layout.layout.rect_of(*fixture.dock.tabs_holding("a"));
  // Two pixels past the left pane's edge, inside the gap between the panes.
  const ImVec2 handle{left.max.x + 2.0f, 300.0f};
  fixture.gui.move_pointer(handle);
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, true);
  fixture.frame();
  fixture.gui.move_pointer({handle.x + 100.0f, handle.y});
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, false);
  fixture.frame();
  const auto* line = fixture.dock.layout.layout.get_as<tiles::Linear>(root);
  const auto grown = *fixture.dock.layout.layout.rect_of(*fixture.dock.tabs_holding("a"));
  EXPECT_GT(line->share_of(line->children[0]), line->share_of(line->children[1]));
  // The divider follows the pointer one to one, so 100 pixels of travel widen the left pane by
  // 100.
  EXPECT_NEAR(grown.width(), left.width() + 100.0f, 1.0f);
}

// A divider is taken a few pixels either side of its gap, over the panes' edges, and
// no farther.
TEST(DockUi, TheSplitHandleIsGrabbedAFewPixelsEitherSide) {
  struct Case {
    float from_gap;  // from the gap's left edge
    bool grabbed;
  };
  for (const Case c : {Case{-3.0f, true}, Case{2.0f, true}, Case{7.0f, true}, Case{-12.0f, false}, Case{16.0f, false}}) {
    SCOPED_TRACE(c.from_gap);
    // A fresh dock for each case, so an earlier drag cannot have moved the divider.
    DockView fixture({{"a"}, {"b"}});
    fixture.frame();
    const auto left = *fixture.dock.layout.layout.rect_of(*fixture.dock.tabs_holding("a"));
    const ImVec2 press{left.max.x + c.from_gap, 300.0f};
    fixture.gui.move_pointer(press);
    fixture.frame();
    fixture.gui.set_button(ImGuiMouseButton_Left, true);
    fixture.frame();
    fixture.gui.move_pointer({press.x + 60.0f, press.y});
    fixture.frame();
    fixture.gui.set_button(ImGuiMouseButton_Left, false);
    fixture.frame();
    const auto after = *fixture.dock.layout.layout.rect_of(*fixture.dock.tabs_holding("a"));
    // A press that misses the divider must leave the width as it was, even though the pointer then
    // travels 60 pixels.
    EXPECT_NEAR(after.width(), left.width() + (c.grabbed ? 60.0f : 0.0f), 1.0f);
  }
}

TEST(DockUi, ViewMenuRowsShowHideAndReset) {
  DockView fixture({{"a", "b"}, {"c"}});
  // Deliberately not the order in the dock, so the row check shows that the menu follows all().
  fixture.panes.offered = {"c", "a", "b"};
  // Draws only the menu in the window, so the titles found later are menu rows and not tabs.
  const auto menu = [&] {
    fill_window("root", [&](const Rect&) { view_menu(fixture.dock, fixture.panes); });
  };
  fixture.gui.frame(menu);
  const auto rows = [&] {
    std::vector<float> tops;
    for (const char* title : {"Reset layout", "Pane c", "Pane a", "Pane b"}) {
      // value() throws when a row is missing, which fails the test.
      tops.push_back(test::find_text(fixture.gui.draw_data(), title).value().min.y);
    }
    return tops;
  };
  EXPECT_TRUE(std::ranges::is_sorted(rows()));
  // Unticking hides without a close notice; ticking again brings it back to its bar.
  fixture.gui.click(fixture.text("Pane a").centre(), menu);
  EXPECT_FALSE(fixture.dock.holds("a"));
  EXPECT_TRUE(fixture.panes.closes.empty());
  fixture.gui.click(fixture.text("Pane a").centre(), menu);
  // The pane rejoins its old bar but at the end, behind b, not in its former first place.
  EXPECT_EQ(fixture.dock.row_of(*fixture.dock.tabs_holding("b")), (std::vector<Key>{"b", "a"}));
  // Hidden so that the reset has a changed layout to restore and a remembered place to forget.
  fixture.dock.hide("c");
  fixture.gui.click(fixture.text("Reset layout").centre(), menu);
  EXPECT_EQ(fixture.dock.layout, fixture.dock.initial);
  EXPECT_TRUE(fixture.dock.remembered.empty());
}

}  // namespace
}  // namespace brevik::dock
