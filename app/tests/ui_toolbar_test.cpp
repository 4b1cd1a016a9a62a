// The editor's top bar: its model, its commands, and the bar in frames of the editor.

#include "tavrin/ui/toolbar/toolbar.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "brevik/top_bar/draw.hpp"
#include "brevik/window.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::ui::toolbar {
namespace {

using Kind = Command::Kind;
using test::small_song;

// Keeps the order of the rows, so a comparison also fails when entries are merely rearranged.
std::vector<std::string> labels(const std::vector<brevik::top_bar::Entry<Command>>& rows) {
  std::vector<std::string> found;
  for (const auto& row : rows) found.push_back(row.label);
  return found;
}

// The order matters as well as the wording: tests pick rows by index, such as 0 for the new
// document and 2 for closing one.
const std::vector<std::string> fixed_rows = {
    "New document",       "New song in this document", "Close document",     "Open link\u2026",   "Import sounds\u2026",
    "Import link\u2026", "Import MIDI\u2026",         "Export audio\u2026", "Export stems\u2026"};

class Toolbar : public test::EditorTest {
 protected:
  // The file is written to the scratch folder and loaded within the call, so a test can read the
  // model or the status straight after it. Opening from the recent list is different and needs
  // settle_opening.
  void open(const std::string& name, std::string_view text = small_song) {
    io::load_path(app, scratch.write(name, std::string(text)));
  }
  // The qualified name is needed: inside the class a plain "run" would find this member and not
  // the toolbar's function.
  void run(Command command) { toolbar::run(app, gui.widgets(), command); }
  // The returned function draws the whole editor window and is handed to clicks, which draw frames
  // of their own. It holds a pointer to the fixture, so it must not outlive the test.
  test::HeadlessGui::View view() {
    return [this] { ui::window_ui(app, gui.widgets(), window_); };
  }
  // Text inside a longer label counts too: "Save as..." adds one to the count for "Save".
  std::size_t drawn(std::string_view text) { return test::count_text(gui.draw_data(), text); }
  // The View menu's button: the second of the bar row (File, View, Settings).
  void open_view_menu() {
    // The bar's buttons are squares as high as a frame. The second one's centre is therefore one
    // side, one gap and half a side from the left: with a height of 24 and a gap of 8 that is 24 +
    // 8 + 12 = 44. The frame after the click draws the opened menu.
    const float side = ImGui::GetFrameHeight();
    gui.click({side * 1.5f + ImGui::GetStyle().ItemSpacing.x, side / 2.0f}, view());
    frame();
  }

  // Kept between frames, so that what the window remembers from one frame is there in the next.
  WindowFrame window_;
};

TEST_F(Toolbar, FileRowsAreTheFixedOnesAndAPackPerKindTheDocumentHas) {
  // An empty song has no kind of item to pack, which leaves just the fixed rows. Adding a single
  // wave must then add exactly one row, at the end.
  app.model() = edit_song::Song{};
  EXPECT_EQ(labels(file_entries(app)), fixed_rows);
  app.model().waves["ramp"] = {};
  std::vector<std::string> with_waves = fixed_rows;
  with_waves.push_back("Export waves pack\u2026");
  EXPECT_EQ(labels(file_entries(app)), with_waves);
  const auto rows = file_entries(app);
  EXPECT_EQ(rows.back().command, Command::export_pack(Pack::Waves));
  EXPECT_EQ(rows[0].shortcut, "Ctrl+T");
  EXPECT_EQ(rows[2].shortcut, "Ctrl+W");
}

TEST_F(Toolbar, UndoAndRedoAreOfferedOnlyWhenTheyCanAct) {
  EXPECT_FALSE(bar_model(app, false).save->history->can_undo) << "a fresh history";
  EXPECT_FALSE(bar_model(app, false).save->history->can_redo);
  frame();
  edit(130.0f);
  frame();
  edit(140.0f);
  frame();
  // Two edits and one undo leave a step in each direction, so both answers can be true at once and
  // each later refusal has another cause than an empty history.
  app.undo();
  // Builds the bar anew on each call and returns a copy of its history part, so a call made after
  // the question is set sees that question.
  const auto history = [&](bool focused) { return *bar_model(app, focused).save->history; };
  EXPECT_TRUE(history(false).can_undo);
  EXPECT_TRUE(history(false).can_redo);
  EXPECT_FALSE(history(true).can_undo) << "a text field keeps Ctrl+Z";
  EXPECT_FALSE(history(true).can_redo);
  app.pending_confirm = PendingConfirm{PendingConfirm::Kind::Quit, app.active_document_id};
  EXPECT_FALSE(history(false).can_undo) << "a question about unsaved work is pending";
}

TEST_F(Toolbar, TheControlsListTheEditorsFileEditAndSettingsSections) {
  app.model() = edit_song::Song{};
  const auto sections = brevik::top_bar::sections(bar_model(app, false));
  std::vector<std::string> titles;
  for (const auto& section : sections) titles.push_back(section.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Settings", "Playback", "View", "Mouse"}));
  std::vector<std::string> file;
  for (const auto& row : sections[0].rows) file.push_back(row.label);
  // The frame's own file chords come after the bar's rows, before the File rows.
  std::vector<std::string> expected = {"Save", "Save as...", "Open...", "Reload", "Reload from disk",
                                       "Quit (asks when unsaved) \u00B7 Quit without saving or asking"};
  // Six rows of the frame come first, so the fixed rows start at index 6, where "New document"
  // with Ctrl+T is expected.
  expected.insert(expected.end(), fixed_rows.begin(), fixed_rows.end());
  EXPECT_EQ(file, expected);
  EXPECT_EQ(sections[0].rows[0].command, Command::of(Kind::Save));
  EXPECT_EQ(sections[0].rows[4].keys, "Ctrl+Shift+O");
  EXPECT_FALSE(sections[0].rows[4].command) << "a row that only names its keys";
  EXPECT_EQ(sections[0].rows[5].keys, "Ctrl+Q \u00B7 Ctrl+Shift+Q");
  EXPECT_EQ(sections[0].rows[6].keys, "Ctrl+T");
}

TEST_F(Toolbar, TheBarCarriesRecentFilesAndTheStatus) {
  open("a.track");
  open("b.track");
  const Bar bar = bar_model(app, false);
  // The file opened last comes first. A recent row's command carries its index in this list, so
  // a.track, opened before b.track, is number 1.
  ASSERT_EQ(bar.recent.size(), 2u);
  EXPECT_EQ(bar.recent[0].label, "b.track");
  EXPECT_EQ(bar.recent[1].command, Command::open_again(1));
  EXPECT_EQ(bar.status, "Loaded b.track");
}

TEST_F(Toolbar, CommandsActAtOnce) {
  open("a.track");
  // No frame is drawn anywhere in this test: each command has to take effect inside the call to
  // run, where the next line reads the result.
  run(Command::of(Kind::NewSong));
  EXPECT_EQ(app.model().song_order.size(), 2u);
  run(Command::of(Kind::NewDocument));
  EXPECT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(app.document_title(app.active_document), "untitled");
  run(Command::of(Kind::CloseDocument));
  EXPECT_EQ(app.documents.size(), 1u) << "the new document had nothing unsaved";
  run(Command::open_again(7));
  EXPECT_EQ(app.documents.size(), 1u) << "an index past the recent list does nothing";
  run(Command::of(Kind::CloseDocument));
  ASSERT_TRUE(app.pending_confirm) << "a.track has a new song";
  EXPECT_EQ(app.pending_confirm->kind, PendingConfirm::Kind::CloseTab);
  // The question about closing is cleared so that the one read below can only come from Quit.
  app.pending_confirm.reset();
  run(Command::of(Kind::Quit));
  EXPECT_EQ(app.pending_confirm->kind, PendingConfirm::Kind::Quit);
}

TEST_F(Toolbar, QuitWithNothingUnsavedClosesTheWindow) {
  open("a.track");
  // Loading a file does not count as a change, so there is nothing to ask. Quit then leaves a
  // close request among the window's commands.
  run(Command::of(Kind::Quit));
  EXPECT_FALSE(app.pending_confirm);
  EXPECT_TRUE(brevik::window::commands(gui.widgets()).close);
}

TEST_F(Toolbar, RecentFilesOpenAgain) {
  open("a.track");
  open("b.track");
  run(Command::of(Kind::CloseDocument));
  ASSERT_EQ(app.documents.size(), 1u);
  // Index 0 is b.track: closing a document keeps it in the recent list. Its opening is not
  // finished when the command returns, so settle_opening has to come before the documents are
  // counted.
  run(Command::open_again(0));
  settle_opening();
  EXPECT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(app.document_title(app.active_document), "b.track");
}

TEST_F(Toolbar, OneCommandLeavesTheBarAFrame) {
  frame();
  edit(130.0f);
  frame();
  edit(140.0f);
  frame();
  app.undo();
  frame();
  // After the undo there is one step to undo and one to redo, so either chord could act. The
  // cursor tells the cases apart: redo alone gives +1, undo alone -1, and both together would
  // leave it unchanged.
  const std::size_t cursor = app.history.cursor();
  // Both chords in one frame: the later one of the bar's table, redo, is the one.
  gui.press_key(SDLK_z, {.ctrl = true});
  gui.press_key(SDLK_y, {.ctrl = true});
  frame();
  EXPECT_EQ(app.history.cursor(), cursor + 1);
}

TEST_F(Toolbar, TheCloseButtonAsksToQuitAsTheQuitCommandDoes) {
  open("a.track");
  edit(150.0f);
  frame();
  const float side = ImGui::GetFrameHeight();
  // The close button is the last square at the right end of the bar, in a window 1400 pixels wide.
  // Its centre is half a side in from the right edge.
  gui.click({1400.0f - side / 2.0f, side / 2.0f}, view());
  ASSERT_TRUE(app.pending_confirm);
  EXPECT_EQ(app.pending_confirm->kind, PendingConfirm::Kind::Quit);
  EXPECT_FALSE(brevik::window::commands(gui.widgets()).close);
}

TEST_F(Toolbar, CtrlTPlacesTheNewDocumentNextToTheActiveOne) {
  open("a.track");
  open("b.track");
  // Making a.track active separates "next to the active one" from "at the end". The new document
  // gets index 2 in the app's list, yet its tab has to stand between those of documents 0 and 1.
  app.activate_document(0);
  frame();
  gui.press_key(SDLK_t, {.ctrl = true});
  frame();
  frame();
  ASSERT_EQ(app.documents.size(), 3u);
  EXPECT_EQ(app.document_dock->keys(),
            (std::vector<std::uint64_t>{app.document_id_at(0), app.active_document_id, app.document_id_at(1)}));
}

TEST_F(Toolbar, TheControlsFilterSaveListsExactlyTheSaveCommands) {
  frame();
  gui.press_key(SDLK_h, {.alt = true});
  frame();
  frame();
  ASSERT_GE(drawn("Controls"), 1u) << "the window's title (and the row of its own toggle, when in view)";
  EXPECT_EQ(drawn("Reload"), 2u) << "Reload, and the keys row Reload from disk";
  EXPECT_EQ(drawn("New song in this document"), 1u);
  // The text is typed without a click, so the filter must have the keyboard as soon as the window
  // opens. The mixed case shows that the filter ignores case, and it also keeps the typed text
  // itself out of the count for "Save" below.
  gui.type_text("SaVe");
  frame();
  frame();
  EXPECT_EQ(drawn("Controls"), 1u) << "the title only";
  EXPECT_EQ(drawn("Save as..."), 1u);
  EXPECT_EQ(drawn("Save"), 2u) << "Save and Save as...";
  for (const char* other : {"Open...", "Reload", "Undo", "Redo", "New document", "Export audio\u2026", "Top bar"}) {
    EXPECT_EQ(drawn(other), 0u) << other;
  }
}

TEST_F(Toolbar, TheViewMenuListsResetAndEveryPanel) {
  frame();
  open_view_menu();
  ASSERT_EQ(drawn("Reset layout"), 1u);
  const std::vector<std::string> rows = {"Sheet", "Source", "Sounds", "Layers", "Motifs", "Subs", "Tunings", "Scales",
                                         "Waves", "Imports", "Browse", "Mixer", "Live", "Inspector", "Info", "Jumps"};
  // Each row has to start lower than the one before it, which checks the order of the menu as well
  // as its contents. The second match of a title is the menu's row, because the menu is drawn
  // after the tabs.
  float above = test::find_text(gui.draw_data(), "Reset layout")->max.y;
  for (const std::string& row : rows) {
    // Each title is drawn once on its tab and once as the menu's row, below the last.
    ASSERT_EQ(drawn(row), 2u) << row;
    const auto shown = test::find_text(gui.draw_data(), row, 1);
    EXPECT_GT(shown->min.y, above) << row;
    above = shown->min.y;
  }
}

TEST_F(Toolbar, HidingAPanelFromTheViewMenuAndResettingTheLayout) {
  frame();
  open_view_menu();
  // Match 0 would be the panel's tab; match 1 is its row in the menu, and clicking that hides the
  // panel.
  gui.click(test::find_text(gui.draw_data(), "Info", 1)->centre(), view());
  EXPECT_FALSE(app.panel_dock->holds({panels::PanelKind::Info{}}));
  frame();
  EXPECT_EQ(drawn("Info"), 0u) << "the menu closed and the tab is gone";
  open_view_menu();
  EXPECT_EQ(drawn("Info"), 1u) << "an unticked row";
  // The reset has to bring back the default layout and also forget the places remembered for
  // hidden panels.
  gui.click(test::find_text(gui.draw_data(), "Reset layout")->centre(), view());
  EXPECT_EQ(app.panel_dock->layout, panels::default_dock_layout().layout);
  EXPECT_TRUE(app.panel_dock->remembered.empty());
}

}  // namespace
}  // namespace tavrin::ui::toolbar
