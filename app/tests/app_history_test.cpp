/*
 * Opens a small song in a headless editor, changes it through the model, typed drafts and key
 * presses, and checks what undo history, window title, status line and disk hold afterwards. An
 * edit changes the live model and its text at once, but it becomes a history entry in the next
 * frame, so the tests draw a frame between steps that must be undone separately. Entries carry
 * both the model and its text, and the saved position among them decides whether the song counts
 * as unsaved.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.hpp"
#include "morvane/backup.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// The song is opened and drawn once before a test body runs, so the opened state is already the
// first, saved entry and a test's first edit has something to undo to.
class History : public EditorTest {
 protected:
  fs::path song = scratch.write("songs/tune.track", small_song);

  void SetUp() override {
    io::load_path(app, song);
    frame();
  }
  std::string title() { return app.window_title(); }
};

TEST_F(History, EditUndoRedoAndSaveAsOverARealFolder) {
  const std::string original = app.source_text();
  EXPECT_EQ(title(), "tune.track \u2014 Tavrin");
  edit(90);
  frame();
  EXPECT_EQ(title(), "tune.track * \u2014 Tavrin");
  // The title must also reach the commands the frame leaves for the window, not just the app's own
  // string.
  EXPECT_EQ(*brevik::window::commands(gui.widgets()).title, "tune.track * \u2014 Tavrin");
  const std::string edited = app.source_text();
  ASSERT_NE(edited, original);

  gui.press_key(SDLK_z, {.ctrl = true});
  frame();
  EXPECT_EQ(app.source_text(), original);
  EXPECT_EQ(title(), "tune.track \u2014 Tavrin");
  gui.press_key(SDLK_y, {.ctrl = true});
  frame();
  EXPECT_EQ(app.source_text(), edited);
  EXPECT_EQ(title(), "tune.track * \u2014 Tavrin");

  // The dialog answers with a name without an extension. The save must still land on
  // renamed.track, which already exists, so its old bytes have to turn up as backup 1.
  const fs::path target = scratch / "songs" / "renamed";
  scratch.write("songs/renamed.track", "what was there before\n");
  fake_zenity(target.string());
  gui.press_key(SDLK_s, {.ctrl = true, .shift = true});
  // This frame handles the key and opens the dialog; without it answer_dialog would find no dialog
  // and return at once.
  frame();
  answer_dialog();
  EXPECT_EQ(app.status, "Saved renamed.track");
  EXPECT_EQ(read_file(scratch / "songs" / "renamed.track"), edited);
  EXPECT_EQ(read_file(morvane::backup::backup_path(scratch / "songs" / "renamed.track", 1)), "what was there before\n");
  EXPECT_EQ(title(), "renamed.track \u2014 Tavrin");
  EXPECT_NE(read_file(scratch / "zenity.args").find("--save"), std::string::npos);
  // The dialog is offered the path of the song that is open, not the new name.
  EXPECT_NE(read_file(scratch / "zenity.args").find("--filename=" + (scratch / "songs" / "tune.track").string()),
            std::string::npos);
}

TEST_F(History, SavingKeepsTheFilesPreviousBytesAsItsBackup) {
  edit(100);
  gui.press_key(SDLK_s, {.ctrl = true});
  frame();
  EXPECT_EQ(app.status, "Saved tune.track");
  EXPECT_EQ(read_file(song), app.source_text());
  EXPECT_EQ(read_file(morvane::backup::backup_path(song, 1)), small_song);
  EXPECT_FALSE(app.live_has_unsaved_changes());
  // Saved, one edit, then undo: clean again; redo: unsaved.
  edit(110);
  // The edit must be an entry before the undo, which then steps back exactly to the saved state.
  frame();
  app.undo();
  EXPECT_FALSE(app.live_has_unsaved_changes());
  app.redo();
  EXPECT_TRUE(app.live_has_unsaved_changes());
  gui.press_key(SDLK_s, {.ctrl = true});
  frame();
  frame();
  gui.press_key(SDLK_s, {.ctrl = true});
  frame();
  EXPECT_EQ(app.status, "Nothing to save");
}

TEST_F(History, APlantedBackupFolderIsRefusedAndTheSaveGoesOn) {
  fs::create_directories(scratch / "elsewhere");
  // The data folder has to exist first, because creating a symlink does not create its parents.
  // The link stands where the backup folder would go, under XDG_DATA_HOME.
  fs::create_directories(scratch / "data");
  fs::create_directory_symlink(scratch / "elsewhere", scratch / "data" / "morvane");
  edit(100);
  gui.press_key(SDLK_s, {.ctrl = true});
  frame();
  EXPECT_EQ(app.status, "Saved tune.track (no backup: the backup folder is not private to you)");
  EXPECT_EQ(read_file(song), app.source_text());
  // Still empty, so no backup was written through the link.
  EXPECT_TRUE(fs::is_empty(scratch / "elsewhere"));
}

// Each frame after an edit takes the state that edit made into the history, sharing
// the layers it left as they were with the state before; undo and redo still give
// back the very bytes of every state, in the handle and on disk once saved.
TEST_F(History, UndoAndRedoAfterEditsGiveBackTheExactBytesOfEachState) {
  std::vector<std::string> texts{read_file(song)};
  ASSERT_EQ(app.source_text(), texts.front());
  const auto move_note = [&](float pitch) {
    // Changes the second note of the first layer, whose pitch starts at 2. The pitches used below
    // differ from it and from one another, so the text changes with each move.
    app.model().layers.at(0).notes.edit().at(1).pitch = pitch;
    app.reserialize();
  };
  for (const float pitch : {5.0f, 7.0f, -3.0f}) {
    move_note(pitch);
    frame();
    texts.push_back(app.source_text());
    ASSERT_NE(texts.back(), texts[texts.size() - 2]);
  }
  edit(97);
  frame();
  texts.push_back(app.source_text());
  // With five texts, the opened one, three moves and the tempo, state starts at 4 and the test in
  // the loop lowers it before use: the body sees 3, 2, 1, 0, one undo for each.
  for (std::size_t state = texts.size() - 1; state-- > 0;) {
    app.undo();
    frame();
    EXPECT_EQ(app.source_text(), texts[state]) << state;
    EXPECT_EQ(app.doc.handle()->read(), texts[state]) << state;
  }
  EXPECT_FALSE(app.live_has_unsaved_changes());
  for (std::size_t state = 1; state < texts.size(); ++state) {
    app.redo();
    frame();
    EXPECT_EQ(app.source_text(), texts[state]) << state;
  }
  // A new edit after undo records the restored state's exact text before its own.
  app.undo();
  frame();
  move_note(11.0f);
  frame();
  app.undo();
  frame();
  // Index 3 of the five texts, the state with pitch -3: the undo removes the move to 11 and lands
  // on the state that was restored before it.
  EXPECT_EQ(app.source_text(), texts[texts.size() - 2]);
  gui.press_key(SDLK_s, {.ctrl = true});
  frame();
  EXPECT_EQ(read_file(song), texts[texts.size() - 2]);
}

TEST_F(History, TwoHundredAndOneEditsKeepTwoHundredStates) {
  for (int step = 1; step <= 201; ++step) {
    edit(60.0f + static_cast<float>(step));
    frame();
  }
  // The opened state and 201 edits make 202 states, so the two oldest are dropped: tempo 120 and
  // 61. That leaves 62 at the front and 261 at the cursor, index 199.
  EXPECT_EQ(app.history.entries().size(), 200u);
  EXPECT_EQ(app.history.cursor(), 199u);
  EXPECT_EQ(app.history.saved(), std::nullopt);  // the opened state fell off the end
  EXPECT_EQ(app.history.current().model.song().bpm, 261.0f);
  EXPECT_EQ(app.history.entries().front().model.song().bpm, 62.0f);
}

TEST_F(History, ADragOverManyFramesIsOneStepAndEditsInOneFrameUndoTogether) {
  const std::size_t before = app.history.entries().size();
  // While the button is held the frames add no separate steps; the frame after the release leaves
  // one entry with the last value, 100 + 29 = 129.
  gui.set_button(ImGuiMouseButton_Left, true);
  for (int step = 0; step < 30; ++step) {
    edit(100.0f + static_cast<float>(step));
    frame();
  }
  gui.set_button(ImGuiMouseButton_Left, false);
  frame();
  EXPECT_EQ(app.history.entries().size(), before + 1);
  // No frame runs between these two, so 50 is never an entry of its own and the undo goes straight
  // back to 129.
  edit(50);
  edit(51);
  frame();
  EXPECT_EQ(app.history.entries().size(), before + 2);
  app.undo();
  EXPECT_EQ(app.model().bpm, 129.0f);
}

TEST_F(History, ADraftThatDoesNotParseTakesNoEntryAndKeepsTheModel) {
  const std::size_t before = app.history.entries().size();
  const std::string shared = app.doc.handle()->read();
  app.set_source_draft("# Songs\n\n## tune\n@tempo fast\n");
  app.reparse_draft();
  frame();
  EXPECT_TRUE(app.source_error);
  EXPECT_EQ(app.history.entries().size(), before);
  // The published text also stays at the last state that parsed.
  EXPECT_EQ(app.doc.handle()->read(), shared);
  app.set_source_draft("# Songs\n\n## tune\n@tempo 77\n");
  app.reparse_draft();
  frame();
  EXPECT_FALSE(app.source_error);
  EXPECT_EQ(app.model().bpm, 77.0f);
  // A draft that parses changes the model but stays open until it is accepted.
  EXPECT_TRUE(app.source_draft);
  EXPECT_EQ(app.history.entries().size(), before + 1);
  app.accept_source_draft();
  EXPECT_FALSE(app.source_draft);
}

// A typed text that parsed is one undo step, however the editor then writes it out:
// when the editor lets go of it, or when a bad text typed on is reverted to it, no
// second step appears that would undo nothing.
TEST_F(History, ATypedEditIsOneStepWhateverBecomesOfItsText) {
  struct Case {
    const char* name;
    std::function<void(App&)> after_the_parse;
  };
  const Case cases[] = {
      {"the editor lets go", [](App& app) { app.accept_source_draft(); }},
      {"a bad text is reverted",
       [](App& app) {
         app.set_source_draft(app.source_text() + "\nbeep 1 2 x\n");
         app.reparse_draft();
         // A failed assertion here leaves only the lambda, not the test, so the loop body would
         // carry on.
         ASSERT_TRUE(app.source_error);
         app.discard_source_draft();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cursor is compared, not the number of entries: the second case begins with the first
    // one's undone step still held for redo, which that number includes.
    const std::size_t before = app.history.cursor();
    std::string typed = app.source_text();
    // Written as the user typed it, with more room than the editor writes.
    typed.replace(typed.find("@tempo 120"), 10, "@tempo    77");
    app.set_source_draft(typed);
    app.reparse_draft();
    frame();
    ASSERT_EQ(app.model().bpm, 77.0f);
    c.after_the_parse(app);
    frame();
    EXPECT_FALSE(app.source_draft);
    EXPECT_EQ(app.history.cursor(), before + 1);
    app.undo();
    EXPECT_EQ(app.model().bpm, 120.0f) << "the first undo undoes the edit";
    app.redo();
    EXPECT_EQ(app.model().bpm, 77.0f);
    // Puts the tempo back to 120 for the next case, whose search for "@tempo 120" would otherwise
    // find nothing and make the replace throw.
    app.undo();
    frame();
  }
}

TEST_F(History, UndoAndWholeModelReplacementsForgetTheSheetSelection) {
  edit(90);
  frame();
  app.sheet_selection = {{0, 2}};
  app.selection = Selection::clip(0, ClipRef::note(2));
  app.undo();
  EXPECT_TRUE(app.sheet_selection.empty());
  app.sheet_selection = {{0, 1}};
  // This text has no layers, so a selection kept from before would point at notes that are gone.
  app.set_source_draft("# Songs\n\n## tune\n@tempo 80\n");
  app.reparse();
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_TRUE(app.selection.is_none());
}

TEST_F(History, SongCommandsNameAndRefuse) {
  app.model().add_song("song3");
  app.reserialize();
  // The name song3 is taken, so the new song becomes song4, and it is made the current one.
  app.add_song();
  EXPECT_EQ(app.model().song_name, "song4");
  EXPECT_EQ(app.model().song_order.size(), 3u);
  app.remove_song("song4");
  EXPECT_EQ(app.status, "Removed song \"song4\"");
  app.remove_song("song3");
  // Only tune is left by now, so this removal is refused with a status.
  app.remove_song("tune");
  EXPECT_EQ(app.status, "A document needs at least one song");
  app.open_imported_song("nowhere");
  EXPECT_EQ(app.status, "Couldn't find the file that defines \"nowhere\"");
}

}  // namespace
}  // namespace tavrin::test
