// The single-panel layout in headless frames: `ui::Main` filling the window with the
// strip, the document and song tabs, and the library, the sheet and the inspector
// side by side, and the top bar's keys, which the file chords take without it.

#include "tavrin/ui/single_panel.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "brevik/field.hpp"
#include "brevik/panel.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {
namespace {

using panels::LibraryTab;

constexpr uikit::Modifiers ctrl{.ctrl = true};

// Where a child window drawn this frame lies: the first whose name passes the test.
template <typename Named>
std::optional<Rect> child_window(Named named) {
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (window->Active && named(std::string_view(window->Name))) {
      return Rect{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
    }
  }
  return std::nullopt;
}

// A side panel of the layout: the toolkit names its child window by the panel's id.
std::optional<Rect> side_panel(std::string_view panel) {
  char ending[16];
  std::snprintf(ending, sizeof ending, "/%08X", uikit::WidgetId::of("tavrin").with(panel).value);
  return child_window([&](std::string_view name) { return name.ends_with(ending); });
}

// The sheet's scroll area, named with its subject's id after the name.
std::optional<Rect> sheet_area() {
  return child_window([](std::string_view name) { return name.find("/sheet-scroll_") != std::string_view::npos; });
}

class SinglePanel : public EditorTest {
 protected:
  void SetUp() override { io::load_path(app, scratch.write("tune.track", std::string(small_song))); }

  HeadlessGui::View view() {
    return [this] {
      brevik::fill_window("single panel",
                          [&](const brevik::Rect& area) { ui::Main(app, gui.widgets(), window_).ui(area); });
    };
  }
  void frames(int count = 2) {
    for (int round = 0; round < count; ++round) gui.frame(view());
  }
  // The frames with a field elsewhere that holds the keys.
  void frames_with_text_field(int count) {
    for (int round = 0; round < count; ++round) {
      gui.frame([&] {
        ImGui::Begin("other view");
        std::string text;
        brevik::field::text_field({.id = uikit::WidgetId::of("field-elsewhere"), .text = &text, .keep_focus = true});
        ImGui::End();
        view()();
      });
    }
  }
  bool shows(std::string_view text) const { return find_text(gui.draw_data(), text).has_value(); }
  void click(std::string_view text, ImGuiMouseButton button = ImGuiMouseButton_Left) {
    const auto found = find_text(gui.draw_data(), text);
    ASSERT_TRUE(found) << text;
    gui.click(found->centre(), view(), button);
    frames(1);
  }
  WindowFrame window_;
};

TEST_F(SinglePanel, AFrameDrawsTheStripWithItsFileMenuAndNoTopBar) {
  frames();
  EXPECT_FALSE(app.docked);
  EXPECT_EQ(ui::Main(app, gui.widgets(), window_).title(), "Tavrin");
  for (const std::string_view text : {"File", "Edit", "Quick import", "Loaded tune.track", "tune.track", "tune"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  // Nothing above the strip: its first row starts at the window's top.
  const float row = ImGui::GetFrameHeight();
  ASSERT_TRUE(find_text(gui.draw_data(), "Edit"));
  EXPECT_LT(find_text(gui.draw_data(), "Edit")->min.y, row);
  click("File");
  for (const std::string_view entry : {"Open\u2026", "Reload", "New document", "Export stems\u2026"}) {
    EXPECT_TRUE(shows(entry)) << entry;
  }
  // The docked window draws its top bar over the same strip.
  frame();
  frame();
  ASSERT_TRUE(find_text(gui.draw_data(), "Edit"));
  EXPECT_GT(find_text(gui.draw_data(), "Edit")->min.y, row);
}

TEST_F(SinglePanel, TheSongPaneHoldsTheLibraryTheSheetAndTheInspectorSideBySide) {
  frames();
  for (const LibraryTab tab : panels::library_tabs) EXPECT_TRUE(shows(panels::library_tab_title(tab)));
  EXPECT_TRUE(shows("+ Sound")) << "the kept tab's body";
  EXPECT_TRUE(shows("Click a note")) << "the inspector's hint, cut at its edge";
  const auto library = side_panel("library");
  const auto inspector = side_panel("inspector");
  const auto sheet = sheet_area();
  ASSERT_TRUE(library && inspector && sheet);
  EXPECT_FLOAT_EQ(library->max.x - library->min.x, 180.0f);
  EXPECT_FLOAT_EQ(inspector->max.x - inspector->min.x, 190.0f);
  EXPECT_FLOAT_EQ(library->min.x, 0.0f) << "the library on the left edge";
  EXPECT_FLOAT_EQ(inspector->max.x, 1400.0f) << "the inspector on the right edge";
  EXPECT_GE(sheet->min.x, library->max.x);
  EXPECT_LE(sheet->max.x, inspector->min.x);
  EXPECT_GT(sheet->max.x - sheet->min.x, 900.0f) << "the room between the panels";
}

TEST_F(SinglePanel, PickingATabInTheRowShowsThatTabsBody) {
  struct Case {
    LibraryTab tab;
    std::string_view body;
  };
  const std::vector<Case> cases = {
      {LibraryTab::Layers, "+ Layer"},   {LibraryTab::Motifs, "+ Motif"},       {LibraryTab::Subs, "+ at playhead"},
      {LibraryTab::Tunings, "+ Tuning"}, {LibraryTab::Scales, "+ Scale"},       {LibraryTab::Waves, "+ Wave"},
      {LibraryTab::Imports, "+ Add import"}, {LibraryTab::Sounds, "+ Sound"},
  };
  frames();
  for (const Case& picked : cases) {
    SCOPED_TRACE(panels::library_tab_title(picked.tab));
    click(panels::library_tab_title(picked.tab));
    EXPECT_EQ(app.library_tab, picked.tab);
    for (const Case& other : cases) EXPECT_EQ(shows(other.body), other.tab == picked.tab) << other.body;
  }
}

TEST_F(SinglePanel, TheSidePanelsKeepTheirWidthsWithinTheirBoundsAsTheirGripsAreDragged) {
  struct Case {
    std::string_view panel;
    float travel;  // to the right
    float width;
  };
  // The library's grip is its right edge, the inspector's its left one.
  const std::vector<Case> cases = {
      {"library", 40.0f, 220.0f},    {"library", 400.0f, 250.0f},    {"library", -400.0f, 150.0f},
      {"inspector", -30.0f, 220.0f}, {"inspector", -400.0f, 240.0f}, {"inspector", 400.0f, 160.0f},
  };
  frames();
  for (const Case& drag : cases) {
    SCOPED_TRACE(std::string(drag.panel) + " by " + std::to_string(drag.travel));
    const auto before = side_panel(drag.panel);
    ASSERT_TRUE(before);
    const bool left = drag.panel == "library";
    const float grip = left ? before->max.x + brevik::panel::grip_reach / 2.0f
                            : before->min.x - brevik::panel::grip_reach / 2.0f;
    gui.drag_sideways({grip, before->centre().y}, drag.travel, view());
    const auto after = side_panel(drag.panel);
    ASSERT_TRUE(after);
    EXPECT_FLOAT_EQ(after->max.x - after->min.x, drag.width);
  }
}

// Without a top bar its chords are the file chords': Ctrl+S saves, Ctrl+Z and Ctrl+Y
// walk the history, but not while a field keeps them.
TEST_F(SinglePanel, TheTopBarsChordsActWithoutIt) {
  frames();
  edit(150.0f);
  frames();
  edit(160.0f);
  frames();
  ASSERT_TRUE(app.live_has_unsaved_changes());
  gui.press_key(SDLK_s, ctrl);
  frames();
  EXPECT_FALSE(app.live_has_unsaved_changes()) << app.status.value_or("");
  EXPECT_NE(read_file(scratch / "tune.track").find("@tempo 160"), std::string::npos);
  gui.press_key(SDLK_z, ctrl);
  frames();
  EXPECT_FLOAT_EQ(app.model().bpm, 150.0f);
  gui.press_key(SDLK_y, ctrl);
  frames();
  EXPECT_FLOAT_EQ(app.model().bpm, 160.0f);
  frames_with_text_field(3);
  gui.press_key(SDLK_z, ctrl);
  frames_with_text_field(3);
  EXPECT_FLOAT_EQ(app.model().bpm, 160.0f) << "the field keeps Ctrl+Z";
}

}  // namespace
}  // namespace tavrin::test
