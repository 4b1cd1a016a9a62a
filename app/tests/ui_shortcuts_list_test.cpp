// The keyboard shortcuts as the editor's window shows them, in the program's own
// fonts: the Controls window lists the four groups under their headings, every row
// whole and in order with its keys in monospace, and neither the strip, the bar nor
// those rows draw a stand-in for a symbol the font lacks.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "brevik/fonts.hpp"
#include "brevik/text.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/shortcuts/groups.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"
#include "tavrin_test/program_fonts.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::ui {
namespace {

using brevik::fonts::TextStyle;

class ShortcutsList : public ::testing::Test {
 protected:
  void frame() {
    WindowFrame window;
    gui.frame([&] { window_ui(app, gui.widgets(), window); });
  }

  void open_controls() {
    frame();
    gui.press_key(SDLK_h, {.alt = true});
    frame();
    frame();
  }

  // The drawing of the text in the font that lies inside the Controls window.
  std::optional<test::Rect> in_controls(std::string_view text, TextStyle style) {
    const ImGuiWindow* window = ImGui::FindWindowByName("Controls###brevik::controls");
    if (window == nullptr) return std::nullopt;
    const test::Rect area{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
    const ImFont* font = brevik::fonts::font(style);
    for (std::size_t at = 0; at < test::count_text(gui.draw_data(), text, font); ++at) {
      const auto box = test::find_text(gui.draw_data(), text, at, font);
      if (box && area.contains(box->centre())) return box;
    }
    return std::nullopt;
  }

  test::ScratchFolder scratch{"shortcuts-list"};
  test::ScopedEnvironment data{"XDG_DATA_HOME", (scratch / "data").string()};
  test::ScopedEnvironment config{"XDG_CONFIG_HOME", (scratch / "config").string()};
  // Tall enough for every row of the Controls window at once.
  test::HeadlessGui gui{{1400, 2600}};
  App app{App::Bare{}};
  bool fonts_loaded = test::load_program_fonts();
};

TEST_F(ShortcutsList, TheControlsWindowListsTheFourGroupsWholeUnderTheirHeadingsWithMonospaceKeys) {
  ASSERT_TRUE(fonts_loaded);
  open_controls();
  const auto groups = shortcuts::groups();
  std::vector<float> headings;
  for (const auto& group : groups) {
    const auto heading = in_controls(group.title, TextStyle::Heading);
    ASSERT_TRUE(heading) << group.title;
    headings.push_back(heading->min.y);
  }
  for (std::size_t index = 0; index < groups.size(); ++index) {
    const auto& group = groups[index];
    // The group's section ends at the next heading below its own.
    float section_end = 1e9f;
    for (const float other : headings) {
      if (other > headings[index]) section_end = std::min(section_end, other);
    }
    float above = headings[index];
    for (const auto& [action, keys] : group.rows) {
      const auto action_box = in_controls(action, TextStyle::Body);
      const auto keys_box = in_controls(keys, TextStyle::Monospace);
      ASSERT_TRUE(action_box) << group.title << ": " << action;
      ASSERT_TRUE(keys_box) << group.title << ": " << keys << " in monospace";
      EXPECT_GT(action_box->min.y, above) << group.title << ": " << action << " keeps its place";
      EXPECT_LT(action_box->max.y, section_end) << group.title << ": " << action << " under its own heading";
      EXPECT_TRUE(keys_box->min.y < action_box->max.y && keys_box->max.y > action_box->min.y)
          << action << " and its keys share a line";
      above = action_box->min.y;
    }
  }
}

// A search in the words a composer uses finds the rows that do it, by their hover
// texts where their labels say it otherwise.
TEST_F(ShortcutsList, SearchingJumpOrHumFindsTheRowsThatDoIt) {
  ASSERT_TRUE(fonts_loaded);
  struct Case {
    const char* typed;
    std::vector<const char*> found;
    const char* left_out;
  };
  const Case cases[] = {
      {"jump", {"Playhead to start", "Playhead after the last note", "Stop and return to start", "Seek one bar"}, "Play/Pause"},
      {"Hum", {"Hum notes into the active sound"}, "Playhead to start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    open_controls();
    gui.type_text(c.typed);
    frame();
    frame();
    for (const char* row : c.found) EXPECT_TRUE(in_controls(row, TextStyle::Body)) << row;
    EXPECT_FALSE(in_controls(c.left_out, TextStyle::Body)) << "a row that does not match";
    gui.press_key(SDLK_ESCAPE);
    frame();
  }
}

TEST_F(ShortcutsList, TheStripTheBarAndTheListDrawEverySymbolTheyUse) {
  ASSERT_TRUE(fonts_loaded);
  open_controls();
  ASSERT_TRUE(in_controls("Seek one bar", TextStyle::Body)) << "the list is open";
  ASSERT_GE(test::count_text(gui.draw_data(), "Mic"), 1u) << "the strip is drawn";
  ASSERT_GE(test::count_text(gui.draw_data(), "Hum"), 1u);
  EXPECT_EQ(test::count_text(gui.draw_data(), "\uFFFD"), 0u) << "a character missing from the font";
  EXPECT_EQ(test::count_text(gui.draw_data(), brevik::text::unshowable), 0u) << "a character above U+FFFF";
}

}  // namespace
}  // namespace tavrin::ui
