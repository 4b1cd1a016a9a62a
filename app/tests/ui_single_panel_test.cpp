// The single-panel layout in headless frames: `ui::Main` filling the window with the
// strip, the document and song tabs, and the library, the sheet and the inspector
// side by side; its "Keyboard shortcuts" window and the keys that toggle it; and the
// docked window, which never shows that window.

#include "tavrin/ui/single_panel.hpp"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "brevik/field.hpp"
#include "brevik/fonts.hpp"
#include "brevik/panel.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/shortcuts/groups.hpp"
#include "tavrin/ui/shortcuts/window.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/program_fonts.hpp"

namespace tavrin::test {
namespace {

using panels::LibraryTab;

constexpr uikit::Modifiers ctrl{.ctrl = true};

// The window the toolkit drew this frame under the title (its name up to "###").
const ImGuiWindow* drawn_window(std::string_view title) {
  // The toolkit keeps windows of earlier frames in this list, so a name alone proves nothing:
  // `Active` leaves out those not drawn this frame, and `Hidden` those laid out but not yet shown.
  for (const ImGuiWindow* window : GImGui->Windows) {
    const std::string_view name = window->Name;
    // "Keyboard shortcuts###id" matches the title "Keyboard shortcuts", while "Keyboard shortcuts
    // 2" does not: whatever follows the title must begin with "###".
    const bool named = name == title || (name.starts_with(title) && name.substr(title.size()).starts_with("###"));
    if (named && window->Active && !window->Hidden) return window;
  }
  return nullptr;
}

// Where a child window drawn this frame lies: the first whose name passes the test.
template <typename Named>
std::optional<Rect> child_window(Named named) {
  // Unlike `drawn_window`, this returns a copy of the position and size, so a caller can keep a
  // rectangle from before a drag and compare it with one from after.
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (window->Active && named(std::string_view(window->Name))) {
      return Rect{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
    }
  }
  return std::nullopt;
}

// A side panel of the layout: the toolkit names its child window by the panel's id.
std::optional<Rect> side_panel(std::string_view panel) {
  // A slash, eight hex digits and the terminating zero take 10 of the 16 bytes. The toolkit writes
  // a child's id in this same zero-padded upper-case form, so any other format would match no
  // window.
  char ending[16];
  std::snprintf(ending, sizeof ending, "/%08X", uikit::WidgetId::of("tavrin").with(panel).value);
  return child_window([&](std::string_view name) { return name.ends_with(ending); });
}

// The sheet's scroll area, named with its subject's id after the name.
std::optional<Rect> sheet_area() {
  // The id comes after the underscore and is not known here, so the name is searched for its
  // middle part instead of its ending.
  return child_window([](std::string_view name) { return name.find("/sheet-scroll_") != std::string_view::npos; });
}

// Tests of the single-panel layout on a small loaded song. `frames` and `click` draw this layout
// through `view`, while the inherited `frame` draws the docked window, so a test picks the layout
// by the helper it calls. Both work on the same `app`, which lets one test compare the two.
class SinglePanel : public EditorTest {
 protected:
  // The song is loaded from a real file in the scratch folder, so that the save chord has a path
  // to write to and a test can read the result back.
  void SetUp() override { io::load_path(app, scratch.write("tune.track", std::string(small_song))); }

  // The returned view holds `this` and builds a new `ui::Main` each time it runs. What lasts from
  // frame to frame is therefore in `app`, in the toolkit and in `window_`, not in the layout
  // object.
  HeadlessGui::View view() {
    return [this] {
      brevik::fill_window("single panel",
                          [&](const brevik::Rect& area) { ui::Main(app, gui.widgets(), window_).ui(area); });
    };
  }
  // Two frames by default: input handled late in one frame is seen in what the next one draws.
  void frames(int count = 2) {
    for (int round = 0; round < count; ++round) gui.frame(view());
  }
  // The frames with a field elsewhere that holds the keys.
  void frames_with_text_field(int count) {
    for (int round = 0; round < count; ++round) {
      gui.frame([&] {
        ImGui::Begin("other view");
        // The text starts empty in each frame, since only the field's hold on the keys matters
        // here and not what is typed into it.
        std::string text;
        brevik::field::text_field({.id = uikit::WidgetId::of("field-elsewhere"), .text = &text, .keep_focus = true});
        ImGui::End();
        // The first call makes the view and the second draws it, inside the same toolkit frame as
        // the field.
        view()();
      });
    }
  }
  // This reads what the last frame drew, so at least one frame must have run since the change a
  // test asks about.
  bool shows(std::string_view text) const { return find_text(gui.draw_data(), text).has_value(); }
  // Clicks the first place where the text is drawn, then draws one more frame so that the caller
  // sees the outcome. A missing text ends only this helper, not the test that called it.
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
  // The optional is checked before it is dereferenced on the next line, so a missing "Edit" fails
  // the test instead of reading an empty value.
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
  // The same label now lies more than a row down, pushed there by the top bar. This also shows
  // that the check above can tell the two layouts apart.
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
  // Of 1400 pixels the panels take 180 and 190, which leaves 1030. The bound of 900 allows for
  // gaps and grips between them.
  EXPECT_GT(sheet->max.x - sheet->min.x, 900.0f) << "the room between the panels";
}

TEST_F(SinglePanel, PickingATabInTheRowShowsThatTabsBody) {
  struct Case {
    LibraryTab tab;
    std::string_view body;
  };
  // Sounds is open at the start and so comes last: each click, the first included, changes to a
  // tab that was not showing.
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
    // All eight bodies are looked for after each click, so a body left over from the tab before
    // fails as surely as a missing one.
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
  // The drags add up, so the order of the cases matters. The library goes from 180 to 220, then
  // 220 + 400 stops at 250, and 250 - 400 stops at 150. The inspector grows to the left: 190 + 30
  // is 220, then it stops at 240, and at 160 on the way back.
  for (const Case& drag : cases) {
    SCOPED_TRACE(std::string(drag.panel) + " by " + std::to_string(drag.travel));
    const auto before = side_panel(drag.panel);
    ASSERT_TRUE(before);
    const bool left = drag.panel == "library";
    // The pointer goes down half the grip's reach outside the panel's edge. The edge is measured
    // anew for each case, because the drag before has moved it.
    const float grip = left ? before->max.x + brevik::panel::grip_reach / 2.0f
                            : before->min.x - brevik::panel::grip_reach / 2.0f;
    gui.drag_sideways({grip, before->centre().y}, drag.travel, view());
    const auto after = side_panel(drag.panel);
    ASSERT_TRUE(after);
    EXPECT_FLOAT_EQ(after->max.x - after->min.x, drag.width);
  }
}

TEST_F(SinglePanel, F1AndCtrlHToggleTheShortcutsListAndNoOtherKeyDoes) {
  struct Case {
    SDL_Keycode key;
    uikit::Modifiers held;
    bool toggles;
  };
  const std::vector<Case> cases = {
      {SDLK_F1, {}, true},
      {SDLK_h, ctrl, true},
      {SDLK_F1, {.shift = true}, false},
      {SDLK_h, {.ctrl = true, .shift = true}, false},
      {SDLK_h, {.alt = true}, false},
      {SDLK_F2, {}, false},
  };
  frames();
  for (const Case& key : cases) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(key.key)) + (key.held.ctrl ? " with Ctrl" : "") +
                 (key.held.shift ? " with Shift" : "") + (key.held.alt ? " with Alt" : ""));
    // The tick draws the window before the shortcuts read the keys, and a window that
    // fits its rows is first laid out unseen: it shows in the third frame.
    gui.press_key(key.key, key.held);
    frames(3);
    // The flag and the drawn window are checked apart: the first is what the key changes, the
    // second is what the layout makes of it.
    EXPECT_EQ(app.shortcuts_shown, key.toggles);
    EXPECT_EQ(drawn_window("Keyboard shortcuts") != nullptr, key.toggles);
    // A key that toggles nothing leaves the list hidden, so there is nothing to undo before the
    // next case.
    if (!key.toggles) continue;
    // The second press also puts the flag back to false, the state from which the next case
    // starts.
    gui.press_key(key.key, key.held);
    frames(2);
    EXPECT_FALSE(app.shortcuts_shown) << "a second press hides it";
    EXPECT_EQ(drawn_window("Keyboard shortcuts"), nullptr);
  }
}

TEST_F(SinglePanel, AFieldWithTheKeysKeepsF1AndCtrlH) {
  // The field is drawn for some frames before the first press, so that it already holds the keys
  // when F1 arrives.
  frames_with_text_field(3);
  for (const auto& [key, held] : std::vector<std::pair<SDL_Keycode, uikit::Modifiers>>{{SDLK_F1, {}}, {SDLK_h, ctrl}}) {
    gui.press_key(key, held);
    frames_with_text_field(3);
    EXPECT_FALSE(app.shortcuts_shown) << SDL_GetKeyName(key);
  }
  // Frames without the field release the keys. The same F1 then works, which shows that the field,
  // and nothing else, held it back before.
  frames(3);
  gui.press_key(SDLK_F1);
  frames(2);
  EXPECT_TRUE(app.shortcuts_shown) << "once the field has let go of the keys";
}

TEST_F(SinglePanel, TheCloseButtonClearsTheFlagAndTheWindowStaysClosed) {
  // The flag is set directly, so this test does not depend on the keys that toggle it.
  app.shortcuts_shown = true;
  frames(3);
  const ImGuiWindow* window = drawn_window("Keyboard shortcuts");
  ASSERT_NE(window, nullptr);
  const ImRect title = window->TitleBarRect();
  const float side = ImGui::GetFontSize();
  // The close button is taken as a square as wide as the font is high, set in from the title bar's
  // right end by the frame padding. With a padding of 4 and a font size of 13 its centre lies 10.5
  // pixels from that end.
  gui.click({title.Max.x - ImGui::GetStyle().FramePadding.x - side / 2.0f, title.GetCenter().y}, view());
  EXPECT_FALSE(app.shortcuts_shown);
  frames(2);
  EXPECT_EQ(drawn_window("Keyboard shortcuts"), nullptr);
}

TEST_F(SinglePanel, TheDockedWindowNeitherTogglesNorShowsTheList) {
  frame();
  gui.press_key(SDLK_F1);
  frame();
  gui.press_key(SDLK_h, ctrl);
  frame();
  EXPECT_FALSE(app.shortcuts_shown);
  // With the flag set before the frame no key has to be read first, so two frames, one for the
  // unseen layout and one to show it, would bring the list up if this window drew it.
  app.shortcuts_shown = true;
  frame();
  frame();
  EXPECT_EQ(drawn_window("Keyboard shortcuts"), nullptr);
  gui.press_key(SDLK_F1);
  frame();
  EXPECT_TRUE(app.shortcuts_shown) << "the flag is the single-panel layout's to change";
}

// Without a top bar its chords are the file chords': Ctrl+S saves, Ctrl+Z and Ctrl+Y
// walk the history, but not while a field keeps them.
TEST_F(SinglePanel, TheTopBarsChordsActWithoutIt) {
  frames();
  // Frames run between the two edits, and the later checks rely on two separate steps in the
  // history: one undo goes from 160 back to 150, not to the song's first tempo.
  edit(150.0f);
  frames();
  edit(160.0f);
  frames();
  ASSERT_TRUE(app.live_has_unsaved_changes());
  gui.press_key(SDLK_s, ctrl);
  frames();
  EXPECT_FALSE(app.live_has_unsaved_changes()) << app.status.value_or("");
  EXPECT_NE(read_file(scratch / "tune.track").find("@tempo 160"), std::string::npos);
  // The undo comes after the save, so this also shows that saving keeps the history.
  gui.press_key(SDLK_z, ctrl);
  frames();
  EXPECT_FLOAT_EQ(app.model().bpm, 150.0f);
  gui.press_key(SDLK_y, ctrl);
  frames();
  EXPECT_FLOAT_EQ(app.model().bpm, 160.0f);
  frames_with_text_field(3);
  gui.press_key(SDLK_z, ctrl);
  frames_with_text_field(3);
  // The redo has left 150 one step back, so an undo that got past the field would show as 150
  // here.
  EXPECT_FLOAT_EQ(app.model().bpm, 160.0f) << "the field keeps Ctrl+Z";
}

// The list alone on a display tall enough for every row at once, in the program's
// fonts.
class ShortcutsWindow : public ::testing::Test {
 protected:
  void frames(int count) {
    for (int round = 0; round < count; ++round) gui.frame([&] { ui::shortcuts::shortcuts_window(app); });
  }
  // Only text in the given style's font counts, so the same words drawn elsewhere in another style
  // are not mistaken for a heading, an action or its keys.
  std::optional<Rect> drawn(std::string_view text, brevik::fonts::TextStyle style) const {
    return find_text(gui.draw_data(), text, 0, brevik::fonts::font(style));
  }

  // Members are built in this order and destroyed in reverse: the folder comes first because both
  // variables point into it, and the variables are set before the `App` is built.
  ScratchFolder scratch{"shortcuts-window"};
  ScopedEnvironment data{"XDG_DATA_HOME", (scratch / "data").string()};
  ScopedEnvironment config{"XDG_CONFIG_HOME", (scratch / "config").string()};
  HeadlessGui gui{{1400, 2600}};
  App app{App::Bare{}};
  bool fonts_loaded = load_program_fonts();
};

TEST_F(ShortcutsWindow, FiveGroupsUnderHeadingsWithFileAndHistoryAfterMouse) {
  ASSERT_TRUE(fonts_loaded);
  app.shortcuts_shown = true;
  frames(3);
  const ImGuiWindow* window = drawn_window("Keyboard shortcuts");
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(window->Size.x, 440.0f);
  std::vector<brevik::top_bar::Shortcuts> all = ui::shortcuts::groups();
  // The file group goes to the end of the expected list, since the loop below demands that each
  // heading lies lower than the one before it.
  all.push_back(ui::shortcuts::file_and_history());
  float last_heading = 0.0f;
  for (const auto& group : all) {
    const auto heading = drawn(group.title, brevik::fonts::TextStyle::Heading);
    ASSERT_TRUE(heading) << group.title;
    EXPECT_GT(heading->min.y, last_heading) << group.title << " after the group before it";
    last_heading = heading->min.y;
  }
  // After the loop above `last_heading` is the height of the "File and history" heading, the last
  // in the list, so these rows are measured against their own heading.
  for (const auto& [action, keys] : ui::shortcuts::file_and_history().rows) {
    const auto action_box = drawn(action, brevik::fonts::TextStyle::Body);
    const auto keys_box = drawn(keys, brevik::fonts::TextStyle::Monospace);
    ASSERT_TRUE(action_box && keys_box) << action;
    EXPECT_GT(action_box->min.y, last_heading) << action << " under its heading";
    EXPECT_LT(action_box->max.x, keys_box->min.x) << action << " then its keys";
  }
}

TEST(ShortcutGroups, FileAndHistoryHoldsTheSixFileRowsOutsideTheFourGroups) {
  using Row = std::pair<std::string, std::string>;
  const brevik::top_bar::Shortcuts file = ui::shortcuts::file_and_history();
  EXPECT_EQ(file.title, "File and history");
  const std::vector<Row> rows = {
      {"Open \u00B7 Save \u00B7 Save as", "Ctrl+O \u00B7 Ctrl+S \u00B7 Ctrl+Shift+S"},
      {"Reload from disk", "Ctrl+Shift+O"},
      {"New document \u00B7 close document", "Ctrl+T \u00B7 Ctrl+W"},
      {"Quit (asks when unsaved) \u00B7 Quit without saving or asking", "Ctrl+Q \u00B7 Ctrl+Shift+Q"},
      {"Undo \u00B7 Redo", "Ctrl+Z \u00B7 Ctrl+Y"},
      {"Show/hide this list", "F1 \u00B7 Ctrl+H"},
  };
  // Comparing the whole list fixes the wording, the number and the order of the rows together.
  EXPECT_EQ(file.rows, rows);
  for (const auto& group : ui::shortcuts::groups()) EXPECT_NE(group.title, file.title);
}

}  // namespace
}  // namespace tavrin::test
