/*
 * Checks the View menu of a bar that is drawn together with a dock, and the vector icons that
 * stand in for glyphs. The menu test clicks through a headless window and then asks the dock what
 * it holds; the icon test paints each glyph in one colour and measures where that colour ends up.
 */
#include "brevik/top_bar/with_panels.hpp"

#include <gtest/gtest.h>

#include "brevik/icons.hpp"
#include "brevik/panel.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace brevik::top_bar {
namespace {

namespace test = tavrin::test;
using Command = std::string;

class Offered final : public dock::Panes<std::string> {
 public:
  void ui(const std::string&, const Rect&) override {}
  std::string title(const std::string& key) override { return "Panel " + key; }
  // The order is the reverse of the one in the tree below, so the test can tell that the menu
  // follows all() and not the layout.
  std::vector<std::string> all() override { return {"two", "one"}; }
};

TEST(TopBarView, TheViewMenuListsResetAndEveryOfferedPane) {
  test::HeadlessGui gui{{1000, 600}};
  tiles::Tree<std::string> tree{uikit::WidgetId::of("view-test"), {}, {}};
  tree.layout.root = tree.layout.insert_tabs({tree.insert_pane("one"), tree.insert_pane("two")});
  auto dock = dock::Dock<std::string>::from_tree(tree);
  Offered panes;
  TopBar<Command> bar{.open = "open", .reload = "reload", .quit = "quit"};
  accent::AccentSettings accent;
  const auto view = [&] {
    fill_window("root", [&](const Rect&) { ui_with_panels(bar, uikit::WidgetId::of("window"), dock, panes, accent); });
  };
  gui.frame(view);
  // Without tab and search groups the menus are File, View and Settings.
  const float side = ImGui::GetFrameHeight();
  // The centre of the second button, View: one side, one gap and half a side.
  gui.click({side * 1.5f + ImGui::GetStyle().ItemSpacing.x, side / 2.0f}, view);
  gui.frame(view);
  const auto reset = test::find_text(gui.draw_data(), "Reset layout");
  const auto two = test::find_text(gui.draw_data(), "Panel two");
  const auto one = test::find_text(gui.draw_data(), "Panel one");
  ASSERT_TRUE(reset && two && one);
  EXPECT_LT(reset->max.y, two->min.y);
  EXPECT_LT(two->max.y, one->min.y);
  // The dock holds this pane, so picking its row takes it out.
  gui.click(two->centre(), view);
  EXPECT_FALSE(dock.holds("two"));
  gui.frame(view);
  EXPECT_FALSE(test::find_text(gui.draw_data(), "Reset layout").has_value()) << "a click closes the View menu";
}

TEST(Icons, EveryBarGlyphHasAVectorIcon) {
  test::HeadlessGui gui{{200, 200}};
  const char* glyphs[] = {"\U0001F5C0", "\U0001F4C2", "\U0001F5D6", "\U0001F5D7", "\U0001F50E", "\u26ED",
                          "\U0001F4BE", "\u27F2",     "\u27F3",     "\u2716",     "\u23F6"};
  for (const char* glyph : glyphs) {
    ASSERT_TRUE(icons::of_glyph(glyph).has_value()) << glyph;
    // An unusual colour, so that the measured bounds belong to the icon alone.
    const ImU32 colour = IM_COL32(1, 2, 3, 255);
    gui.frame([&] {
      fill_window("root", [&](const Rect&) {
        icons::paint_glyph(*ImGui::GetWindowDrawList(), {{20, 20}, {44, 44}}, glyph, colour);
      });
    });
    const auto painted = gui.bounds_of_colour(colour);
    ASSERT_TRUE(painted.has_value()) << glyph;
    // The icon's box runs from 20 to 44; one pixel more on either side leaves room for soft edges.
    EXPECT_GE(painted->min.x, 19.0f);
    EXPECT_LE(painted->max.x, 45.0f);
  }
  // A character without an icon gives an empty result, not some default picture.
  EXPECT_FALSE(icons::of_glyph("?").has_value());
}

}  // namespace
}  // namespace brevik::top_bar
