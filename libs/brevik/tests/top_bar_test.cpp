/*
 * Drives the top bar frame by frame in a headless window, with strings as commands so that a pick
 * can be compared by its text. The Fixture owns the bar, its settings and the toolkit; each drawn
 * frame appends what draw() returned to results, from which frame() and click() read. Positions
 * are computed from the style or taken from text in the last frame's draw data, so a test draws a
 * frame before it aims at anything. Input set between frames acts in the next one, and a menu
 * opened by a click gets one more frame before its rows are looked up.
 */
#include "brevik/top_bar/draw.hpp"

#include <gtest/gtest.h>

#include "brevik/panel.hpp"
#include "brevik/top_bar/menus.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"
#include "tavrin_test/program_fonts.hpp"

namespace brevik::top_bar {
namespace {

namespace test = tavrin::test;
using Command = std::string;
using test::HeadlessGui;

constexpr uikit::Modifiers ctrl{.ctrl = true};
constexpr uikit::Modifiers ctrl_shift{.ctrl = true, .shift = true};

// Without tab and search groups, and with no view passed to draw(), the row has two menus, File
// and Settings. The button indices and the offset in tool() count on that.
TopBar<Command> editor_bar() {
  TopBar<Command> bar{.open = "open", .reload = "reload", .quit = "quit"};
  // The two flags let undo run and hold redo back, which the shortcut and tool icon tests both
  // use.
  bar.save = SaveCommands<Command>{"save", "save as", HistoryCommands<Command>{"undo", "redo", true, false}};
  // The last entry sets ticked, if only to false, and that alone makes it a checkable row: a click
  // on it leaves the menu open, where a click on the others closes it.
  bar.entries = {
      {.label = "New document", .shortcut = "Ctrl+T", .command = "new document"},
      {.label = "Export audio\u2026", .command = "export audio"},
      {.label = "Disabled row", .command = "disabled", .enabled = false},
      {.label = "Checkable row", .command = "checkable", .ticked = false},
  };
  bar.recent = {{"first.track", "/songs/first.track", "again 0"}};
  bar.shortcuts = {{{{"Play or stop", "Space"}, {"Save everything", "none"}}, "Playback"},
                   {{{"Delete the selection", "Delete"}}, "Edit"}};
  bar.status = "Loaded one.track";
  return bar;
}

struct Fixture {
  HeadlessGui gui{{1200, 700}};
  TopBar<Command> bar = editor_bar();
  accent::AccentSettings accent;
  // While this is empty draw() gets a null pointer and the bar has no View menu.
  std::optional<ViewMenu> view;
  // One entry for each drawn frame, empty where nothing was picked. Only click() clears it.
  std::vector<std::optional<Command>> results;
  // controls_open() derives its flag from this same id, so it must be the one given to draw().
  const uikit::WidgetId ui = uikit::WidgetId::of("window");

  // The returned view holds a pointer to this fixture, which therefore has to outlive it and stay
  // where it is.
  HeadlessGui::View frame_view() {
    return [this] {
      fill_window("root", [this](const Rect&) {
        results.push_back(draw(bar, ui, accent, view ? &*view : nullptr));
      });
    };
  }
  std::optional<Command> frame() {
    gui.frame(frame_view());
    return results.back();
  }
  // The picks of the three frames of a click.
  std::vector<Command> click(ImVec2 at) {
    // Clearing first limits the answer to this click. A test can then tell one pick from the same
    // command given in two frames.
    results.clear();
    gui.click(at, frame_view());
    std::vector<Command> picked;
    for (const auto& result : results) {
      if (result) picked.push_back(*result);
    }
    return picked;
  }
  // The centre of the n-th button of the bar row (menus, then tools).
  ImVec2 button(std::size_t index) const {
    // The buttons are squares of the frame height. With a side of 20 and a spacing of 8, button 1
    // has its centre at x = 28 + 10 = 38.
    const float side = ImGui::GetFrameHeight();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    return {static_cast<float>(index) * (side + spacing) + side / 2.0f, side / 2.0f};
  }
  // The centre of the n-th tool icon of a bar with two menus, after their separator.
  ImVec2 tool(std::size_t index) const {
    const float side = ImGui::GetFrameHeight();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Two menu buttons with their gaps, the separator's one pixel and one more gap. With a side of
    // 20 and a spacing of 8 that is 56 + 1 + 8 = 65, so tool 0 has its centre at x = 75.
    const float first = 2.0f * (side + spacing) + 1.0f + spacing;
    return {first + static_cast<float>(index) * (side + spacing) + side / 2.0f, side / 2.0f};
  }
  bool drawn(std::string_view text) { return test::find_text(gui.draw_data(), text).has_value(); }
  ImVec2 text_at(std::string_view text) {
    const auto found = test::find_text(gui.draw_data(), text);
    // An ASSERT cannot stand in a function that returns a value, so missing text is reported here
    // and the test goes on with the centre of a default rectangle.
    EXPECT_TRUE(found.has_value()) << text;
    return found.value_or(test::Rect{}).centre();
  }
  bool controls_open() {
    // The flag may not have been stored yet; that counts as closed.
    const bool* open = gui.widgets().memory().get<bool>(controls_flag(ui));
    return open != nullptr && *open;
  }
};

TEST(TopBar, FixedShortcuts) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    uikit::Modifiers modifiers;
    std::optional<Command> expected;
    // Whether the key press can still be read after the frame that might have used it.
    bool left_in_input;
  };
  const Case cases[] = {
      {"open", SDLK_o, ctrl, "open", false},
      {"save", SDLK_s, ctrl, "save", false},
      {"save as takes Shift", SDLK_s, ctrl_shift, "save as", false},
      {"undo while it can", SDLK_z, ctrl, "undo", false},
      {"redo while it cannot", SDLK_y, ctrl, std::nullopt, true},
      {"no tab commands", SDLK_t, ctrl, std::nullopt, true},
      {"no search commands", SDLK_f, ctrl, std::nullopt, true},
      {"no command modifier", SDLK_s, {}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fixture;
    fixture.frame();
    fixture.gui.press_key(c.key, c.modifiers);
    EXPECT_EQ(fixture.frame(), c.expected);
    // A shortcut that gives a command takes its press out of the input, and one without a command
    // leaves it for others. Ctrl+Y stays because redo is held back, and plain S because the
    // modifier is missing.
    EXPECT_EQ(fixture.gui.widgets().input().pressed(c.key), c.left_in_input);
  }
}

TEST(TopBar, TabAndSearchShortcutsNeedTheirGroups) {
  struct Case {
    SDL_Keycode key;
    uikit::Modifiers modifiers;
    std::optional<Command> expected;
  };
  const Case cases[] = {
      {SDLK_t, ctrl, "new tab"},      {SDLK_w, ctrl, "close tab"},   {SDLK_t, ctrl_shift, "reopen tab"},
      {SDLK_f, ctrl, "find"},         {SDLK_h, ctrl, "replace"},     {SDLK_g, ctrl, "find next"},
      {SDLK_g, ctrl_shift, std::nullopt}, {SDLK_i, ctrl, std::nullopt},
  };
  for (const Case& c : cases) {
    Fixture fixture;
    fixture.bar.save.reset();
    fixture.bar.tabs = TabCommands<Command>{{}, "new tab", "close tab", "reopen tab", "one row"};
    // The two absent commands are the ones behind Ctrl+Shift+G and Ctrl+I, so the last two cases
    // expect nothing.
    fixture.bar.search = SearchCommands<Command>{"find", "replace", "find next", std::nullopt, std::nullopt};
    fixture.frame();
    fixture.gui.press_key(c.key, c.modifiers);
    EXPECT_EQ(fixture.frame(), c.expected) << c.key;
  }
}

TEST(TopBar, OneCommandAFrameAndTheCloseButtonWins) {
  Fixture fixture;
  fixture.frame();
  // The close button is the rightmost of the row.
  const ImVec2 close{1200.0f - ImGui::GetFrameHeight() / 2.0f, ImGui::GetFrameHeight() / 2.0f};
  fixture.gui.move_pointer(close);
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, true);
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, false);
  // The release over the close button and Ctrl+S now fall into the same frame, and draw() can
  // return only one of them. Pressed again without the click, Ctrl+S gives its command.
  fixture.gui.press_key(SDLK_s, ctrl);
  EXPECT_EQ(fixture.frame(), "quit");
  fixture.gui.press_key(SDLK_s, ctrl);
  EXPECT_EQ(fixture.frame(), "save");
}

TEST(TopBar, HidingAndShowingTheBar) {
  Fixture fixture;
  fixture.frame();
  EXPECT_TRUE(fixture.drawn("Loaded one.track"));
  fixture.gui.press_key(SDLK_b, ctrl_shift);
  // The first frame takes the key press; the second is drawn wholly in the new state, whichever
  // part of the bar came before the shortcut.
  fixture.frame();
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Loaded one.track"));
  // Shortcuts still work while the bar is hidden.
  fixture.gui.press_key(SDLK_o, ctrl);
  EXPECT_EQ(fixture.frame(), "open");
  fixture.gui.press_key(SDLK_b, ctrl_shift);
  fixture.frame();
  fixture.frame();
  EXPECT_TRUE(fixture.drawn("Loaded one.track"));
  // The hide button, then a click on the six-pixel handle.
  fixture.click({1200.0f - ImGui::GetFrameHeight() * 1.5f - ImGui::GetStyle().ItemSpacing.x, ImGui::GetFrameHeight() / 2.0f});
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Loaded one.track"));
  // y = 3 is the middle of the handle's six pixels, and x = 600 the middle of the 1200 pixel
  // window.
  fixture.click({600.0f, 3.0f});
  fixture.frame();
  EXPECT_TRUE(fixture.drawn("Loaded one.track"));
}

TEST(TopBar, PressingOnFileAndReleasingOnAMenuRowPicksIt) {
  Fixture fixture;
  fixture.frame();
  fixture.gui.move_pointer(fixture.button(0));
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, true);
  fixture.frame();
  // The menu opens on the press, not on the release; with the button still held, this extra frame
  // draws its rows so that they can be found.
  fixture.frame();
  ASSERT_TRUE(fixture.drawn("Reload"));
  fixture.gui.move_pointer(fixture.text_at("Reload"));
  // Passing over a row with the button down picks nothing yet. The command comes with the release.
  EXPECT_EQ(fixture.frame(), std::nullopt);
  fixture.gui.set_button(ImGuiMouseButton_Left, false);
  EXPECT_EQ(fixture.frame(), "reload");
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Reload")) << "a picked row closes the menu";
}

TEST(TopBar, MenuRowsByClicks) {
  struct Case {
    const char* row;
    std::optional<Command> expected;
    bool stays_open;
  };
  // The disabled row gives no command but its click still closes the menu; only the checkable row
  // keeps it open.
  const Case cases[] = {
      {"Save as...", "save as", false},
      {"first.track", "again 0", false},
      {"New document", "new document", false},
      {"Disabled row", std::nullopt, false},
      {"Checkable row", "checkable", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Fixture fixture;
    fixture.frame();
    fixture.click(fixture.button(0));
    fixture.frame();
    ASSERT_TRUE(fixture.drawn(c.row));
    const std::vector<Command> picked = fixture.click(fixture.text_at(c.row));
    EXPECT_EQ(picked.empty() ? std::nullopt : std::optional<Command>(picked.front()), c.expected);
    // A row that answered to both the press and the release would show up here as two picks.
    EXPECT_LE(picked.size(), 1u);
    fixture.frame();
    // "Reload" stands for the whole File menu: it is drawn only while that menu is open.
    EXPECT_EQ(fixture.drawn("Reload"), c.stays_open);
  }
}

// However many files were opened lately, every fixed row of the File menu stands
// where it stood without them, and the recent files follow the fixed rows.
TEST(TopBar, TheFileMenusFixedRowsStayPutWhateverTheRecentFiles) {
  // Opens the File menu of a fresh bar with the given recent files and returns the heights of five
  // fixed rows, listed from top to bottom. The last of them is thus the mark that the recent files
  // must lie below.
  const auto rows_at = [](std::vector<Recent<Command>> recent) {
    Fixture fixture;
    fixture.bar.recent = std::move(recent);
    fixture.frame();
    fixture.click(fixture.button(0));
    fixture.frame();
    std::vector<float> tops;
    for (std::string_view row : {"Save", "Reload", "New document", "Export audio\u2026", "Checkable row"}) {
      tops.push_back(fixture.text_at(row).y);
    }
    for (const Recent<Command>& file : fixture.bar.recent) {
      EXPECT_GT(fixture.text_at(file.label).y, tops.back()) << file.label << " after the fixed rows";
    }
    return tops;
  };
  const std::vector<float> without = rows_at({});
  // The heights are compared exactly, without a tolerance: a fixed row may not move by even a
  // fraction of a pixel.
  EXPECT_EQ(rows_at({{"first.track", "/songs/first.track", "again 0"}}), without);
  EXPECT_EQ(rows_at({{"a.track", "/a.track", "again 0"}, {"b.track", "/b.track", "again 1"}, {"c.track", "/c.track", "again 2"}}),
            without);
}

TEST(TopBar, OpeningAnotherMenuClosesTheFirst) {
  Fixture fixture;
  fixture.frame();
  fixture.click(fixture.button(0));
  fixture.frame();
  ASSERT_TRUE(fixture.drawn("Reload"));
  fixture.click(fixture.button(1));  // Settings: the editor's bar has no tab or search menu
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Reload"));
  EXPECT_TRUE(fixture.drawn("Vividness"));
  // A click inside the Settings menu keeps it open.
  fixture.click(fixture.text_at("Vividness"));
  fixture.frame();
  EXPECT_TRUE(fixture.drawn("Vividness"));
}

TEST(TopBar, EscapeClosesAnOpenMenu) {
  Fixture fixture;
  fixture.frame();
  fixture.click(fixture.button(0));
  fixture.frame();
  ASSERT_TRUE(fixture.drawn("Reload"));
  fixture.gui.press_key(SDLK_ESCAPE);
  fixture.frame();
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Reload"));
  // One click must be enough. If the bar still took the menu for open after Escape, this click
  // would close it instead.
  fixture.click(fixture.button(0));
  fixture.frame();
  EXPECT_TRUE(fixture.drawn("Reload")) << "the menu opens again";
}

TEST(TopBar, AMenuButtonShowsNoHoverTextOverItsOpenMenu) {
  Fixture fixture;
  fixture.frame();
  fixture.gui.move_pointer(fixture.button(0));
  fixture.frame();
  fixture.frame();  // the toolkit knows the hovered window from the second frame on
  // The button itself does not draw the word "File", so finding it means that the hover text is
  // up. The check with the menu open relies on this too.
  EXPECT_TRUE(fixture.drawn("File")) << "the hover text of a closed menu";
  fixture.click(fixture.button(0));
  fixture.frame();
  ASSERT_TRUE(fixture.drawn("Reload"));
  EXPECT_FALSE(fixture.drawn("File"));
  // Nor the next menu's, while the first is open.
  fixture.gui.move_pointer(fixture.button(1));
  fixture.frame();
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Settings"));
}

TEST(TopBar, AClickPutsAToolsHoverTextAwayUntilThePointerLeaves) {
  Fixture fixture;
  fixture.frame();
  fixture.gui.move_pointer(fixture.tool(0));
  fixture.frame();
  fixture.frame();  // the toolkit knows the hovered window from the second frame on
  EXPECT_TRUE(fixture.drawn("Save (Ctrl+S)"));
  EXPECT_EQ(fixture.click(fixture.tool(0)), (std::vector<Command>{"save"}));
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Save (Ctrl+S)"));
  fixture.gui.move_pointer({600.0f, 400.0f});
  // The bar has to be drawn once with the pointer away. If it went off and back between two
  // frames, the bar would not see it leave and the hover text would stay hidden.
  fixture.frame();
  fixture.gui.move_pointer(fixture.tool(0));
  fixture.frame();
  fixture.frame();
  EXPECT_TRUE(fixture.drawn("Save (Ctrl+S)"));
}

// The clip rectangle of the draw command that draws a vertex at the point.
std::optional<ImVec4> clip_of_vertex_at(const ImDrawData& data, ImVec2 point) {
  // The clip rectangle belongs to a draw command, not to a vertex, so the search goes through each
  // command's indices. An index counts from the command's VtxOffset: with IdxOffset 6, element 2
  // is index entry 8, and a value of 4 there with VtxOffset 100 means vertex 104.
  for (int list = 0; list < data.CmdListsCount; ++list) {
    const ImDrawList& drawn = *data.CmdLists[list];
    for (const ImDrawCmd& command : drawn.CmdBuffer) {
      for (unsigned int index = 0; index < command.ElemCount; ++index) {
        const ImDrawVert& vertex = drawn.VtxBuffer[drawn.IdxBuffer[static_cast<int>(command.IdxOffset + index)] +
                                                   static_cast<int>(command.VtxOffset)];
        // Exact comparison works only for a point copied from the draw data; a computed one could
        // miss by rounding. The first command that matches wins.
        if (vertex.pos.x == point.x && vertex.pos.y == point.y) return command.ClipRect;
      }
    }
  }
  return std::nullopt;
}

TEST(TopBar, TheStatusLineShowsTheDescendersOfItsText) {
  Fixture fixture;
  // In the program's own font, whose underscore reaches below a button's line.
  ASSERT_TRUE(test::load_program_fonts());
  fixture.bar.status = "Exported sounds_pack.track";
  fixture.frame();
  // The underscore's glyph reaches lowest of the line.
  const auto underscore = test::find_text(fixture.gui.draw_data(), "_");
  ASSERT_TRUE(underscore.has_value());
  // max is the lower right corner of the glyph's rectangle, and so the position of one of its
  // vertices.
  const auto clip = clip_of_vertex_at(fixture.gui.draw_data(), underscore->max);
  ASSERT_TRUE(clip.has_value());
  // In a clip rectangle y is the upper edge and w the lower one. The glyph has to fit between
  // them, or its underline would be cut off.
  EXPECT_GE(clip->w, underscore->max.y);
  EXPECT_LE(clip->y, underscore->min.y);
}

TEST(TopBar, SettingsSwitchTheBaseInTheSameFrame) {
  Fixture fixture;
  accent::dress(1.0f);
  fixture.frame();
  fixture.click(fixture.button(1));
  fixture.frame();
  const ImVec2 light = fixture.text_at("Light");
  // The click is spelled out so that the checks follow directly on the frame of the release, with
  // no further frame in which the style could catch up.
  fixture.gui.move_pointer(light);
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, true);
  fixture.frame();
  fixture.gui.set_button(ImGuiMouseButton_Left, false);
  fixture.frame();
  // The setting, the base in use and the toolkit's colours must agree by the end of that one
  // frame.
  EXPECT_EQ(fixture.accent.base, accent::Base::Light);
  EXPECT_EQ(accent::base(), accent::Base::Light);
  const ImVec4 window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  EXPECT_GT(window.x, 0.9f) << "the light style is installed";
  // The "Top bar" row hides the bar.
  fixture.click(fixture.text_at("Top bar (Ctrl+Shift+B)"));
  fixture.frame();
  EXPECT_FALSE(fixture.drawn("Loaded one.track"));
}

TEST(TopBar, ToolIcons) {
  Fixture fixture;
  // The last flag tells whether the tool can be used, so a click on "U" has to come back empty.
  fixture.bar.tools = {{"tool on", "T", "Tool on", "Ctrl+1", true}, {"tool off", "U", "Tool off", "Ctrl+2", false}};
  fixture.frame();
  // Menus File, View? (none), Settings; then Save, Undo, Redo, Open, the host's tools and "?".
  EXPECT_EQ(fixture.click(fixture.tool(0)), (std::vector<Command>{"save"}));
  EXPECT_EQ(fixture.click(fixture.tool(1)), (std::vector<Command>{"undo"}));
  EXPECT_TRUE(fixture.click(fixture.tool(2)).empty()) << "redo is disabled";
  EXPECT_EQ(fixture.click(fixture.tool(3)), (std::vector<Command>{"open"}));
  const ImVec2 on = fixture.text_at("T");
  const ImVec2 off = fixture.text_at("U");
  EXPECT_EQ(fixture.click(on), (std::vector<Command>{"tool on"}));
  EXPECT_TRUE(fixture.click(off).empty());
  // This button gives no command of its own; it sets the flag in the widget memory that
  // controls_open() reads.
  fixture.click(fixture.text_at("?"));
  EXPECT_TRUE(fixture.controls_open());
}

TEST(TopBar, AMenuPickStopsTheToolsOfThatFrame) {
  Fixture fixture;
  fixture.frame();
  fixture.click(fixture.button(0));
  fixture.frame();
  // click() collects the picks of all its frames, so a single "open" also shows that no tool added
  // a second command.
  const std::vector<Command> picked = fixture.click(fixture.text_at("Open..."));
  EXPECT_EQ(picked, (std::vector<Command>{"open"}));
}

TEST(TopBar, RecentFilesAreLabelledByTheirLastComponent) {
  const std::filesystem::path paths[] = {"/songs/boss.track", "/", "relative/calm.track"};
  // The callback gets the position in paths, so the third row carries "again 2". The path "/" has
  // no last component, and its label falls back to the whole path.
  const auto rows = recent_files<Command>(paths, [](std::size_t index) { return "again " + std::to_string(index); });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, "boss.track");
  EXPECT_EQ(rows[0].path, "/songs/boss.track");
  EXPECT_EQ(rows[1].label, "/");
  EXPECT_EQ(rows[2].command, "again 2");
}

}  // namespace
}  // namespace brevik::top_bar
