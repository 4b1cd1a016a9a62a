/*
 * Turns descriptions of a top bar into the sections of a controls window and checks the result at
 * two levels. The first tests call the plain functions: sections lists the rows, matching narrows
 * them by a filter, and command_list gives the commands that remain. The later ones drive the
 * drawn window through Window, where input is queued first and takes effect in the next frame. The
 * command picked in a frame is the return value of top_bar::draw, and whether the window is open
 * is read from the widget memory.
 */
#include "brevik/controls/rows.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "brevik/panel.hpp"
#include "brevik/top_bar/draw.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace brevik::controls {
namespace {

namespace test = tavrin::test;
using Command = std::string;
using top_bar::TopBar;

// The editor's bar: the save group with history, its File rows, four key lists.
TopBar<Command> editor_bar() {
  TopBar<Command> bar{.open = "open", .reload = "reload", .quit = "quit"};
  // The two false flags say that neither undo nor redo is possible now; the sections must list
  // both rows all the same.
  bar.save = top_bar::SaveCommands<Command>{"save", "save as", top_bar::HistoryCommands<Command>{"undo", "redo", false, false}};
  // The disabled entry keeps its row but loses its command, which the filter and highlight tests
  // rely on.
  bar.entries = {{.label = "New document", .shortcut = "Ctrl+T", .command = "new document"},
                 {.label = "Save all stems", .command = "stems", .enabled = false},
                 {.label = "Export audio\u2026", .command = "export"}};
  // Only "Edit" meets a section that exists already, the one made by the history commands, so its
  // row lands below Undo and Redo. The other three titles become sections of their own after
  // Settings.
  bar.shortcuts = {{{{"Play or stop", "Space"}}, "Playback"},
                   {{{"Delete the selection", "Delete"}}, "Edit"},
                   {{{"Zoom in", "Ctrl+="}}, "View"},
                   {{{"Scroll", "Wheel"}}, "Mouse"}};
  return bar;
}

// The shell's texts and modifiers come from the current widget context.
class Controls : public ::testing::Test {
 protected:
  Controls() { context_.make_current(); }

 private:
  uikit::Context context_;
};

std::vector<std::string> titles(const std::vector<Section<Command>>& sections) {
  std::vector<std::string> found;
  for (const auto& section : sections) found.push_back(section.title);
  return found;
}

std::vector<std::string> labels_of(const Section<Command>& section) {
  std::vector<std::string> found;
  for (const auto& row : section.rows) found.push_back(row.label);
  return found;
}

TEST_F(Controls, TheEditorsSections) {
  const auto sections = top_bar::sections(editor_bar());
  EXPECT_EQ(titles(sections), (std::vector<std::string>{"File", "Edit", "Settings", "Playback", "View", "Mouse"}));
  // The built-in file commands come first, then the bar's own entries in the order given. That
  // puts the disabled "Save all stems" at index 5, which is checked below.
  EXPECT_EQ(labels_of(sections[0]), (std::vector<std::string>{"Save", "Save as...", "Open...", "Reload", "New document",
                                                              "Save all stems", "Export audio\u2026"}));
  EXPECT_EQ(labels_of(sections[1]), (std::vector<std::string>{"Undo", "Redo", "Delete the selection"}));
  EXPECT_EQ(sections[1].rows[0].command, "undo") << "listed whether or not undo is possible";
  EXPECT_EQ(sections[1].rows[0].keys, "Ctrl+Z");
  EXPECT_EQ(sections[2].rows[0].keys, "Alt+H");
  EXPECT_EQ(sections[2].rows[1].keys, "Ctrl+Shift+B");
  EXPECT_FALSE(sections[2].rows[0].command.has_value());
  EXPECT_FALSE(sections[0].rows[5].command.has_value()) << "a disabled entry cannot be chosen";
}

TEST_F(Controls, GroupsWithoutAHomeMakeTheirOwnSectionsAndShareTitles) {
  TopBar<Command> bar{.open = "open", .reload = "reload", .quit = "quit"};
  // Without save commands there is no history and so no ready-made "Edit" section. The titles
  // given here open new sections after Settings, and the rows from shortcuts stand before those
  // from commands with the same title.
  bar.shortcuts = {{{{"Cut", "Ctrl+X"}}, "Edit"}, {{{"Jump", "J"}}, "Extra"}};
  bar.commands = {{{{.label = "Paste", .command = "paste"}}, "Edit"}, {{{.label = "More", .command = "more"}}, "Extra"}};
  const auto sections = top_bar::sections(bar);
  EXPECT_EQ(titles(sections), (std::vector<std::string>{"File", "Settings", "Edit", "Extra"}));
  EXPECT_EQ(labels_of(sections[2]), (std::vector<std::string>{"Cut", "Paste"}));
  EXPECT_EQ(labels_of(sections[3]), (std::vector<std::string>{"Jump", "More"}));
}

TEST_F(Controls, TabSearchAndToolSections) {
  TopBar<Command> bar{.open = "open", .reload = "reload", .quit = "quit"};
  // Split is given first but listed last, after the rows for new, close and reopen.
  bar.tabs = top_bar::TabCommands<Command>{{{.label = "Split", .command = "split"}}, "new", "close", "reopen", "one row"};
  // A search command left as nullopt gets no row, so "Find previous" moves up to index 2.
  bar.search = top_bar::SearchCommands<Command>{"find", "replace", std::nullopt, "previous", std::nullopt};
  bar.tools = {{"tool", "T", "Tune", "Ctrl+1", true}};
  const auto sections = top_bar::sections(bar);
  EXPECT_EQ(titles(sections), (std::vector<std::string>{"File", "Tabs and windows", "Search", "Tools", "Settings"}));
  EXPECT_EQ(labels_of(sections[1]), (std::vector<std::string>{"New tab", "Close tab", "Reopen closed tab", "Split"}));
  EXPECT_EQ(labels_of(sections[2]), (std::vector<std::string>{"Find...", "Find and replace...", "Find previous"}));
  EXPECT_EQ(sections[2].rows[2].keys, "Ctrl+Shift+G");
  EXPECT_EQ(sections[3].rows[0].command, "tool");
}

// Each case runs one filter against one row. An empty filter matches, case is ignored beyond ASCII
// too ("öff" finds "Öffnen"), and the filter is not trimmed: " undo" with its leading space misses
// "Undo". The last two cases differ in the hover text alone, which shows that the match on "JUMP"
// came from there.
TEST(ControlsFilter, LooksAtLabelsKeysAndHoverTextsInAnyCase) {
  struct Case {
    const char* label;
    const char* keys;
    const char* filter;
    bool matches;
    const char* tip = "";
  };
  const Case cases[] = {
      {"Save as...", "Ctrl+Shift+S", "", true},     {"Save as...", "Ctrl+Shift+S", "SAVE", true},
      {"Undo", "Ctrl+Z", "ctrl+z", true},           {"Undo", "Ctrl+Z", " undo", false},
      {"Öffnen", "", "öff", true},                  {"Open...", "Ctrl+O", "close", false},
      {"Playhead to start", "Home", "JUMP", true, "Jumps the playhead to the song's start"},
      {"Playhead to start", "Home", "jump", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matches_filter(c.label, c.keys, c.filter, c.tip), c.matches) << c.filter;
}

TEST_F(Controls, NarrowingDropsEmptySectionsAndKeepsTheCommandList) {
  const auto sections = top_bar::sections(editor_bar());
  const auto saving = matching(sections, "save");
  EXPECT_EQ(titles(saving), (std::vector<std::string>{"File"}));
  EXPECT_EQ(labels_of(saving[0]), (std::vector<std::string>{"Save", "Save as...", "Save all stems"}));
  // Three rows match but two commands remain, because the disabled row has none. Return and the
  // arrow keys work on such a list in the window tests.
  EXPECT_EQ(command_list(saving), (std::vector<Command>{"save", "save as"}));
  EXPECT_TRUE(matching(sections, "nothing like this").empty());
}

// Holds the GUI, the bar and the widget id together, so that state kept in the widget memory lasts
// from one frame to the next.
struct Window {
  test::HeadlessGui gui{{1200, 800}};
  TopBar<Command> bar = editor_bar();
  accent::AccentSettings accent;
  const uikit::WidgetId ui = uikit::WidgetId::of("window");

  // Draws one frame and returns what was picked in that frame; a choice made in an earlier frame
  // is not reported again.
  std::optional<Command> frame() {
    std::optional<Command> picked;
    gui.frame([&] { fill_window("root", [&](const Rect&) { picked = top_bar::draw(bar, ui, accent); }); });
    return picked;
  }
  bool open() {
    // The flag may be missing from the memory, which counts as closed.
    const bool* flag = gui.widgets().memory().get<bool>(top_bar::controls_flag(ui));
    return flag != nullptr && *flag;
  }
  // Opens the window with Alt+H. One frame goes before the key, one takes it and one more follows,
  // so that callers find the rows in the draw data. A failed ASSERT_TRUE leaves this method, not
  // the calling test.
  void show() {
    frame();
    gui.press_key(SDLK_h, {.alt = true});
    frame();
    frame();
    ASSERT_TRUE(open());
  }
  // Adds to the filter and runs the frame that takes the text. Tests that look at the drawn rows
  // afterwards run one more frame first.
  void type(std::string_view text) {
    gui.type_text(text);
    frame();
  }
  bool listed(std::string_view label) { return test::find_text(gui.draw_data(), label).has_value(); }
  std::optional<test::Rect> drawn(std::string_view text) { return test::find_text(gui.draw_data(), text); }
  // The centre of the window's close button, at the right end of its title bar.
  ImVec2 close_button() const {
    // The window must have been drawn before, or there is nothing to find. ImGui looks it up by
    // the part from "###" on, so the visible title does not matter.
    const ImGuiWindow* shown = ImGui::FindWindowByName("Controls###brevik::controls");
    const float side = ImGui::GetFontSize();
    const ImGuiStyle& style = ImGui::GetStyle();
    // The button is a square with sides of one font size, set in by the frame padding. With a
    // window at x 100, 600 wide, padding 4 and font size 13, the centre is at 100 + 600 - 4 - 6.5
    // = 689.5.
    return {shown->Pos.x + shown->Size.x - style.FramePadding.x - side / 2.0f,
            shown->Pos.y + style.FramePadding.y + side / 2.0f};
  }
};

TEST(ControlsWindow, FilteringSaveListsExactlyTheSaveCommands) {
  Window window;
  window.show();
  EXPECT_TRUE(window.listed("Reload"));
  window.type("SaVe");
  window.frame();
  for (const char* label : {"Save", "Save as...", "Save all stems"}) EXPECT_TRUE(window.listed(label)) << label;
  for (const char* label : {"Reload", "Open...", "Undo", "Play or stop", "New document"}) {
    EXPECT_FALSE(window.listed(label)) << label;
  }
  window.gui.press_key(SDLK_RETURN);
  EXPECT_EQ(window.frame(), "save");
  EXPECT_FALSE(window.open());
}

TEST(ControlsWindow, TheHighlightWrapsAndSkipsRowsWithoutCommands) {
  Window window;
  window.show();
  window.type("save");
  window.gui.press_key(SDLK_UP);
  window.frame();
  window.gui.press_key(SDLK_RETURN);
  EXPECT_EQ(window.frame(), "save as") << "up from the first command wraps to the last; the disabled row is skipped";
  window.show();
  // The highlight must start at the first command again. From there two steps down go to "save as"
  // and back to "save"; had it stayed on "save as", they would end on "save as".
  window.type("save");
  window.gui.press_key(SDLK_DOWN);
  window.frame();
  window.gui.press_key(SDLK_DOWN);
  window.frame();
  window.gui.press_key(SDLK_RETURN);
  EXPECT_EQ(window.frame(), "save") << "down from the last wraps to the first";
}

TEST(ControlsWindow, ANarrowingToNothingChoosesNothing) {
  Window window;
  window.show();
  window.type("zzz");
  window.gui.press_key(SDLK_RETURN);
  EXPECT_EQ(window.frame(), std::nullopt);
  // With no command to choose, Return must not close the window either.
  EXPECT_TRUE(window.open());
}

TEST(ControlsWindow, EscapeClosesAndForgetsTheFilter) {
  Window window;
  window.show();
  window.type("undo");
  window.frame();
  EXPECT_FALSE(window.listed("Reload"));
  window.gui.press_key(SDLK_ESCAPE);
  window.frame();
  EXPECT_FALSE(window.open());
  window.frame();
  window.show();
  // "Reload" does not match "undo", so seeing it again proves that the filter was emptied.
  EXPECT_TRUE(window.listed("Reload"));
}

TEST(ControlsWindow, AClickOnARowChoosesIt) {
  Window window;
  window.show();
  const auto row = test::find_text(window.gui.draw_data(), "Reload");
  ASSERT_TRUE(row.has_value());
  // The closure may run for more than one frame of the click, so the picks are collected: the row
  // must be chosen exactly once.
  std::vector<Command> picked;
  window.gui.click(row->centre(), [&] {
    fill_window("root", [&](const Rect&) {
      if (auto command = top_bar::draw(window.bar, window.ui, window.accent)) picked.push_back(*command);
    });
  });
  EXPECT_EQ(picked, (std::vector<Command>{"reload"}));
  EXPECT_FALSE(window.open());
}

TEST(ControlsWindow, ItsCloseButtonClosesIt) {
  Window window;
  window.show();
  window.gui.click(window.close_button(), [&] {
    fill_window("root", [&](const Rect&) { top_bar::draw(window.bar, window.ui, window.accent); });
  });
  EXPECT_FALSE(window.open());
  window.frame();
  EXPECT_FALSE(window.listed("Reload"));
}

// The keys column keeps its share of the window from the first frame on, before
// and after a search, so a shortcut reads on one line.
TEST(ControlsWindow, TheKeysStayOnOneLine) {
  Window window;
  window.bar.shortcuts.push_back({{{"Save under a new name", "Ctrl+Shift+S"}}, "Keys"});
  window.show();
  // Text broken over two lines is either not found as one piece or is too tall: with a line height
  // of 13 the limit is 19.5, and two lines take 26.
  const auto one_line = [&](std::string_view keys) {
    const std::optional<test::Rect> shown = window.drawn(keys);
    ASSERT_TRUE(shown.has_value()) << keys << " is not drawn on one line";
    EXPECT_LT(shown->max.y - shown->min.y, ImGui::GetTextLineHeight() * 1.5f) << keys;
  };
  one_line("Ctrl+Shift+S");
  window.type("z");
  window.frame();
  one_line("Ctrl+Z");
  window.gui.press_key(SDLK_BACKSPACE);
  window.frame();
  window.frame();
  one_line("Ctrl+Shift+S");
}

TEST(ControlsWindow, AShortcutInTheSameFrameWinsOverTheWindowsChoice) {
  Window window;
  window.show();
  window.type("reload");
  window.gui.press_key(SDLK_RETURN);
  // Both keys reach the same frame. Return alone would pick "reload", but draw returns a single
  // command and the shortcut's comes first.
  window.gui.press_key(SDLK_o, {.ctrl = true});
  EXPECT_EQ(window.frame(), "open");
}

}  // namespace
}  // namespace brevik::controls
