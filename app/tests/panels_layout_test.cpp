/*
 * Checks the panels' titles and keys and the dock the editor starts with, first as plain data and
 * then in headless frames. Frames stands in for the panels' content and records which panels the
 * dock drew and where; Frame joins it with a window and a dock, and clears the records before each
 * draw, so an area is known only after a draw and belongs to the latest one. The later tests hide,
 * close and restore panels on that dock and compare the outcome with a fresh default layout or
 * with an area noted before.
 */
#include "tavrin/panels/default_layout.hpp"

#include <gtest/gtest.h>

#include "brevik/dock/tab.hpp"
#include "brevik/dock/ui.hpp"
#include "brevik/dock/view_menu.hpp"
#include "brevik/panel.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace tavrin::panels {
namespace {

namespace test = tavrin::test;
using brevik::tiles::TileId;

// The order is kept, so a comparison of titles checks the order of the tabs as well as which
// panels are there.
std::vector<std::string> titles(const std::vector<PanelKind>& kinds) {
  std::vector<std::string> found;
  for (const PanelKind& kind : kinds) found.push_back(panel_title(kind));
  return found;
}

// The panels' frames and titles, as the program shows them until their content comes.
class Frames final : public brevik::dock::Panes<PanelKind> {
 public:
  // The dock calls this for the panels in front of their bars, not for the tabs behind them, so
  // the two records list what is really on screen.
  void ui(const PanelKind& kind, const brevik::Rect& area) override {
    drawn.push_back(kind);
    areas.emplace_back(kind, area);
  }
  std::string title(const PanelKind& kind) override { return panel_title(kind); }
  std::vector<PanelKind> all() override { return all_panels(); }
  int max_tab_rows() override { return 3; }

  std::vector<PanelKind> drawn;
  std::vector<std::pair<PanelKind, brevik::Rect>> areas;
};

// The titles are not unique: an instance's title leaves out its two numbers, so all instances read
// "Instance", while a motif's title carries its name. Panels must be told apart by their keys.
TEST(PanelTitles, EveryKind) {
  const std::pair<PanelKind, std::string> cases[] = {
      {{PanelKind::Library{LibraryTab::Subs}}, "Subs"},
      {{PanelKind::Sheet{SheetSubject{SheetSubject::Song{}}}}, "Sheet"},
      {{PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"riff"}}}}, "Motif \u00ABriff\u00BB"},
      {{PanelKind::Sheet{SheetSubject{SheetSubject::Instance{2, 3}}}}, "Instance"},
      {{PanelKind::Mixer{}}, "Mixer"},
      {{PanelKind::Live{}}, "Live"},
      {{PanelKind::Inspector{}}, "Inspector"},
      {{PanelKind::Info{}}, "Info"},
      {{PanelKind::Jumps{}}, "Jumps"},
      {{PanelKind::Browse{}}, "Browse"},
      {{PanelKind::Source{}}, "Source"},
  };
  for (const auto& [kind, title] : cases) EXPECT_EQ(panel_title(kind), title);
}

// Everything a key carries counts: a motif's name with its case, so "riff" and "Riff" are two
// panels, and an instance's numbers in their order, so 1, 2 is not 2, 1. An own song and an
// imported one of the same name are different keys, which lets both have a tab.
TEST(PanelKeys, CompareKindAndPayload) {
  const PanelKind riff{PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"riff"}}}};
  EXPECT_EQ(riff, (PanelKind{PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"riff"}}}}));
  EXPECT_NE(riff, (PanelKind{PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"Riff"}}}}));
  EXPECT_NE((PanelKind{PanelKind::Sheet{SheetSubject{SheetSubject::Instance{1, 2}}}}),
            (PanelKind{PanelKind::Sheet{SheetSubject{SheetSubject::Instance{2, 1}}}}));
  EXPECT_NE((PanelKind{PanelKind::Library{LibraryTab::Sounds}}), (PanelKind{PanelKind::Library{LibraryTab::Waves}}));
  EXPECT_EQ((SongTab{SongTab::Own{"Main"}}), (SongTab{SongTab::Own{"Main"}}));
  EXPECT_NE((SongTab{SongTab::Own{"Main"}}), (SongTab{SongTab::Imported{"Main"}}));
  EXPECT_EQ((SongTab{SongTab::Imported{"Boss"}}).name(), "Boss");
}

TEST(DefaultLayout, TheTreeOfTheFirstStart) {
  const auto dock = default_dock_layout();
  EXPECT_EQ(dock.layout.id, uikit::WidgetId::of("tavrin-dock"));
  // The layout in use starts equal to the one that reset() goes back to, and no closed panel is
  // remembered yet.
  EXPECT_EQ(dock.layout, dock.initial);
  EXPECT_TRUE(dock.remembered.empty());
  const brevik::tiles::Layout& layout = dock.layout.layout;
  const auto* root = layout.get_as<brevik::tiles::Linear>(*layout.root);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->direction, brevik::tiles::Direction::Horizontal);
  ASSERT_EQ(root->children.size(), 3u);
  // The shares are parts of their sum, 1.6 + 5.0 + 1.4 = 8, so the columns get 0.2, 0.625 and
  // 0.175 of the width. The drawn test below measures those same fractions.
  EXPECT_FLOAT_EQ(root->share_of(root->children[0]), 1.6f);
  EXPECT_FLOAT_EQ(root->share_of(root->children[1]), 5.0f);
  EXPECT_FLOAT_EQ(root->share_of(root->children[2]), 1.4f);
  const auto* centre = layout.get_as<brevik::tiles::Linear>(root->children[1]);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->direction, brevik::tiles::Direction::Vertical);
  EXPECT_FLOAT_EQ(centre->share_of(centre->children[0]), 1.75f);
  EXPECT_FLOAT_EQ(centre->share_of(centre->children[1]), 1.0f);
  const auto bar = [&](TileId tabs) { return titles(dock.row_of(tabs)); };
  EXPECT_EQ(bar(root->children[0]), (std::vector<std::string>{"Sounds", "Layers", "Motifs", "Subs", "Tunings", "Scales",
                                                               "Waves", "Imports", "Browse"}));
  EXPECT_EQ(bar(centre->children[0]), (std::vector<std::string>{"Sheet", "Source"}));
  EXPECT_EQ(bar(centre->children[1]), (std::vector<std::string>{"Mixer"}));
  EXPECT_EQ(bar(root->children[2]), (std::vector<std::string>{"Inspector", "Info", "Jumps", "Live"}));
}

TEST(DefaultLayout, TheViewMenuOffersEveryPanel) {
  // The menu has an order of its own, with the sheet first, but the same 16 panels as the tree:
  // nine, two, one and four in its bars. Sheets of motifs and instances are not offered.
  EXPECT_EQ(titles(all_panels()), (std::vector<std::string>{"Sheet", "Source", "Sounds", "Layers", "Motifs", "Subs",
                                                            "Tunings", "Scales", "Waves", "Imports", "Browse", "Mixer",
                                                            "Live", "Inspector", "Info", "Jumps"}));
}

// Each test makes its own, so it starts from the default layout whatever another test did to its
// dock.
struct Frame {
  test::HeadlessGui gui{{1600, 900}};
  brevik::dock::Dock<PanelKind> dock = default_dock_layout();
  Frames panes;

  void draw() {
    panes.drawn.clear();
    panes.areas.clear();
    gui.frame([&] { brevik::fill_window("root", [&](const brevik::Rect& area) { dock.ui(area, panes); }); });
  }
  // Looks through the last draw only. A panel that is hidden or behind another tab is reported as
  // a failure and gives a default rect, so the test goes on with sizes that mean nothing.
  brevik::Rect area_of(const PanelKind& kind) {
    for (const auto& [drawn, area] : panes.areas) {
      if (drawn == kind) return area;
    }
    ADD_FAILURE() << panel_title(kind) << " is not drawn";
    return {};
  }
};

TEST(DefaultLayout, AFirstFrameShowsTheActiveTabsAtTheirShares) {
  Frame frame;
  frame.draw();
  EXPECT_EQ(titles(frame.panes.drawn), (std::vector<std::string>{"Sounds", "Sheet", "Mixer", "Inspector"}));
  // Three columns have two gaps of 4 points between them, which leaves 1592 of the 1600 points.
  // The expected widths are then 318.4, 995 and 278.6, each with a point of tolerance for
  // rounding.
  const float gaps = 2.0f * 4.0f;
  const float width = 1600.0f - gaps;
  const brevik::Rect sounds = frame.area_of({PanelKind::Library{LibraryTab::Sounds}});
  const brevik::Rect sheet = frame.area_of({PanelKind::Sheet{SheetSubject{SheetSubject::Song{}}}});
  const brevik::Rect mixer = frame.area_of({PanelKind::Mixer{}});
  const brevik::Rect inspector = frame.area_of({PanelKind::Inspector{}});
  EXPECT_NEAR(sounds.width(), width * 0.2f, 1.0f);
  EXPECT_NEAR(sheet.width(), width * 0.625f, 1.0f);
  EXPECT_NEAR(inspector.width(), width * 0.175f, 1.0f);
  EXPECT_LT(sounds.max.x, sheet.min.x);
  EXPECT_LT(sheet.max.x, inspector.min.x);
  // The sheet's row takes 1.75 parts of the middle column, the mixer's one (each less
  // its tab bar).
  const auto top_row = frame.dock.layout.layout.rect_of(*frame.dock.tabs_holding({PanelKind::Sheet{SheetSubject{}}}));
  const auto bottom_row = frame.dock.layout.layout.rect_of(*frame.dock.tabs_holding({PanelKind::Mixer{}}));
  ASSERT_TRUE(top_row && bottom_row);
  EXPECT_NEAR(top_row->height() / (top_row->height() + bottom_row->height()), 1.75f / 2.75f, 0.002f);
  EXPECT_LT(sheet.max.y, mixer.min.y);
  for (const char* title : {"Sounds", "Browse", "Sheet", "Source", "Mixer", "Inspector", "Live"}) {
    EXPECT_TRUE(test::find_text(frame.gui.draw_data(), title).has_value()) << title;
  }
}

TEST(DefaultLayout, AScalesTabClosedComesBackFromTheViewMenuOrTheReset) {
  Frame frame;
  const PanelKind scales{PanelKind::Library{LibraryTab::Scales}};
  frame.draw();
  frame.dock.hide(scales);
  frame.draw();
  const std::vector<PanelKind> offered = all_panels();
  EXPECT_NE(std::ranges::find(offered, scales), offered.end());
  // A panel shown again goes back to the bar it was closed from, here the one with Sounds. It is
  // then hidden a second time, so that reset() has something to restore and is tested apart from
  // the menu's way.
  frame.dock.focus_or_add(scales);
  EXPECT_EQ(frame.dock.tabs_holding(scales), frame.dock.tabs_holding({PanelKind::Library{LibraryTab::Sounds}}));
  frame.dock.hide(scales);
  frame.dock.reset();
  EXPECT_TRUE(frame.dock.holds(scales));
  EXPECT_EQ(frame.dock.layout, default_dock_layout().layout);
}

TEST(DefaultLayout, HidingAndShowingFromTheViewMenu) {
  Frame frame;
  const auto menu = [&] {
    // The menu is drawn straight into the window, without the dock, so its entries can be clicked
    // with nothing to open first. Its effects are read from the dock's layout.
    brevik::fill_window("root", [&](const brevik::Rect&) { brevik::dock::view_menu(frame.dock, frame.panes); });
  };
  frame.gui.frame(menu);
  const auto info = test::find_text(frame.gui.draw_data(), "Info");
  ASSERT_TRUE(info.has_value());
  frame.gui.click(info->centre(), menu);
  EXPECT_FALSE(frame.dock.holds({PanelKind::Info{}}));
  // The entry stays where it was, so the same point serves for hiding and showing. Info comes back
  // last in its bar, which makes the layout differ from the default and gives the reset below
  // something to undo.
  frame.gui.click(info->centre(), menu);
  EXPECT_EQ(titles(frame.dock.row_of(*frame.dock.tabs_holding({PanelKind::Inspector{}}))),
            (std::vector<std::string>{"Inspector", "Jumps", "Live", "Info"}));
  frame.gui.click(test::find_text(frame.gui.draw_data(), "Reset layout")->centre(), menu);
  EXPECT_EQ(frame.dock.layout, default_dock_layout().layout);
}

TEST(DefaultLayout, TheMixerClosedByItsCrossComesBackBelowTheSheet) {
  Frame frame;
  const PanelKind mixer{PanelKind::Mixer{}};
  frame.draw();
  const brevik::Rect before = frame.area_of(mixer);
  // The cross is the 12-point square at the right margin of the tab.
  const auto title = test::find_text(frame.gui.draw_data(), "Mixer");
  ASSERT_TRUE(title.has_value());
  const auto view = [&] { brevik::fill_window("root", [&](const brevik::Rect& area) { frame.dock.ui(area, frame.panes); }); };
  // The tab's margin lies between the title and the cross, and 6 is half of its 12 points, so the
  // click lands in the middle of the cross, at the height of the title.
  frame.gui.click({title->max.x + brevik::dock::tab_margin + 6.0f, title->centre().y}, view);
  ASSERT_FALSE(frame.dock.holds(mixer));
  // The mixer was alone in its bar, so closing it empties that bar. These frames let the dock
  // settle without it, and the check after them makes sure that the sheet's bar came through.
  frame.draw();
  frame.draw();
  EXPECT_NE(frame.dock.tabs_holding({PanelKind::Sheet{SheetSubject{}}}), std::nullopt);

  frame.dock.focus_or_add(mixer);
  frame.draw();
  // The mixer must not simply join another bar: it gets one of its own again, with no other tab in
  // it.
  EXPECT_NE(frame.dock.tabs_holding(mixer), frame.dock.tabs_holding({PanelKind::Library{LibraryTab::Sounds}}));
  EXPECT_EQ(titles(frame.dock.row_of(*frame.dock.tabs_holding(mixer))), (std::vector<std::string>{"Mixer"}));
  const brevik::Rect after = frame.area_of(mixer);
  // All four edges are compared with the area noted before closing, so the mixer must get back its
  // height as well as its place: one part of 2.75 in the middle column, below the sheet.
  EXPECT_NEAR(after.min.x, before.min.x, 1.0f);
  EXPECT_NEAR(after.max.x, before.max.x, 1.0f);
  EXPECT_NEAR(after.min.y, before.min.y, 1.0f);
  EXPECT_NEAR(after.max.y, before.max.y, 1.0f);
}

}  // namespace
}  // namespace tavrin::panels
