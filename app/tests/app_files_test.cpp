/*
 * Tests how open documents and the files behind them stay in step: saves that fail, rewrites from
 * outside, merges, the questions asked before unsaved work is lost, and file dialogs played by a
 * scripted zenity. Most tests open a small song, edit the live tab, change the file or a second
 * tab behind it, and then drive the editor by polls or frames. The outcome is read from
 * `app.status`, `app.conflict`, `app.pending_confirm` and the file itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app_fixture.hpp"
#include "morvane/backup.hpp"
#include "morvane/write_atomic.hpp"
#include "tavrin/io/disk.hpp"
#include "tavrin/io/exports.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/io/midi_import.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using brevik::confirm::UnsavedChoice;

// The tempo line and the last note stand far apart with other notes between them, so a change to
// each can merge, while two changes of the tempo overlap. Tests find these lines by their exact
// text.
constexpr std::string_view lines_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 2 1\nbeep 2 4 1\n"
    "beep 3 5 1\nbeep 4 7 1\nbeep 5 9 1\nbeep 6 11 1\n\n# Sounds\n\n## beep\nsine 1\n";

class Files : public EditorTest {
 protected:
  fs::path song = scratch.write("tune.track", lines_song);

  // Two tabs on the file, the second one live.
  void open_twice() {
    io::load_path(app, song);
    app.open_document(*DocumentState::opened(app.store.open(song, "")));
    app.clear_history();
  }
  void replace_in_file(std::string_view from, std::string_view to) {
    std::string text = read_file(song);
    // `from` must be in the file: a text that is not found makes `replace` throw. Only the first
    // match changes.
    text.replace(text.find(from), from.size(), to);
    ASSERT_TRUE(morvane::write_atomic(song, text));
  }
  // Frames until the poll of a changed file has come through.
  bool poll_until(const std::function<bool()>& done) {
    // The notice of a change arrives at no fixed moment, so each try polls again before it asks
    // `done`.
    return eventually([&] {
      io::poll_watcher(app);
      return done();
    });
  }
};

TEST_F(Files, ASaveThatFailsSaysWhyAndTheTabStaysUnsaved) {
  io::load_path(app, song);
  edit(90.0f);
  fs::remove(song);
  // A directory in the song's place makes the write fail even for root, whom file permissions
  // would not stop.
  fs::create_directory(song);
  io::save_current(app);
  EXPECT_EQ(app.status, "Save failed: could not write file: Is a directory");
  EXPECT_TRUE(app.live_has_unsaved_changes());
}

TEST_F(Files, ASaveOntoOrThroughALinkToAFifoLeavesItAndSaysWhichFile) {
  io::load_path(app, song);
  edit(90.0f);
  const fs::path fifo = scratch / "pipe.track";
  // Nobody reads this pipe, so a save that simply opened it for writing would block the test
  // instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::remove(song);
  fs::create_symlink(fifo, song);
  io::save_current(app);
  // The message names the link the user saved to, not the pipe behind it.
  EXPECT_EQ(app.status, "Save failed: could not write file: 'tune.track' is not a regular file");
  EXPECT_TRUE(app.live_has_unsaved_changes());
  EXPECT_TRUE(fs::is_symlink(song));
  EXPECT_TRUE(fs::is_fifo(fifo));
  // The second way in: the pipe itself is chosen as the target, and now its own name is in the
  // message.
  EXPECT_FALSE(io::save_as_path(app, fifo));
  EXPECT_EQ(app.status, "Save failed: could not write file: 'pipe.track' is not a regular file");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(Files, ABackupThatFailsIsNamedInTheSavedMessage) {
  io::load_path(app, song);
  edit(90.0f);
  // A directory where the first backup belongs makes the backup fail while the song can still be
  // written.
  fs::create_directories(morvane::backup::backup_path(*app.doc.document.path, 1));
  io::save_current(app);
  EXPECT_EQ(app.status, "Saved tune.track (no backup: Is a directory)");
  // The song did reach the disk, so the tab counts as saved in spite of the lost backup.
  EXPECT_FALSE(app.live_has_unsaved_changes());
}

TEST_F(Files, AnEditInOneTabAppearsInTheOtherAfterOnePoll) {
  open_twice();
  edit(140);
  frame();
  // The first tab made no edit itself: it shows the 140 typed in the second and reports nothing
  // unsaved.
  app.activate_document(0);
  EXPECT_EQ(app.model().bpm, 140.0f);
  EXPECT_FALSE(app.live_has_unsaved_changes());
}

TEST_F(Files, AnOutsideRewriteReloadsACleanTabAndGivesADirtyOneItsConflict) {
  io::load_path(app, song);
  // The tab holds no work of its own, so the 99 is taken over without a question.
  replace_in_file("@tempo 120", "@tempo 99");
  ASSERT_TRUE(poll_until([&] { return app.model().bpm == 99.0f; }));
  EXPECT_EQ(app.status, "Reloaded tune.track");
  EXPECT_FALSE(app.live_has_unsaved_changes());

  // Now the tab holds an unsaved 80 while the file goes from 99 to 98: the poll raises a conflict
  // and leaves the 80 alone.
  edit(80);
  replace_in_file("@tempo 99", "@tempo 98");
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
  EXPECT_EQ(app.conflict, ConflictKind::Disk);
  EXPECT_EQ(app.model().bpm, 80.0f);
  EXPECT_EQ(app.status, "File changed on disk while you have unsaved changes \u2014 resolve it");
}

TEST_F(Files, MergeKeepsTwoChangesThatDoNotOverlap) {
  io::load_path(app, song);
  app.model().bpm = 130;  // the first lines
  app.reserialize();
  replace_in_file("beep 6 11 1", "beep 6 12 1");  // the last note
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
  io::merge_conflict(app);
  EXPECT_EQ(app.status, "Merged the changes on disk into tune.track");
  EXPECT_FALSE(app.conflict);
  EXPECT_EQ(app.model().bpm, 130.0f);
  // Both sides are in the model: the tab's tempo of 130 and the pitch 12 written on disk.
  EXPECT_EQ(app.model().layers.at(0).notes.back().pitch, 12.0f);
  EXPECT_TRUE(app.live_has_unsaved_changes());
  // The merge changes the tab alone; the file gets the 130 when the user saves.
  EXPECT_EQ(read_file(song).find("@tempo 130"), std::string::npos);
}

// A file laid out otherwise than the editor writes it: the markers before the layers,
// blank lines between the notes.
constexpr std::string_view by_hand =
    "# Songs\n\n## tune\n@tempo 120\n@marker 4 verse\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n"
    "beep 1 2 1\n\n# Sounds\n\n## beep\nsine 1\n";

TEST_F(Files, AFileLaidOutByHandMergesByWhatItsLinesSay) {
  ASSERT_TRUE(morvane::write_atomic(song, by_hand));
  io::load_path(app, song);
  app.model().bpm = 130;
  app.reserialize();
  // The tab's text after `reserialize` and the file may differ in layout as well as in the tempo
  // and this note. The merge has to see just the two real changes, 130 from the tab and pitch 5
  // from the disk.
  replace_in_file("beep 1 2 1", "beep 1 5 1");
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
  io::merge_conflict(app);
  EXPECT_EQ(app.status, "Merged the changes on disk into tune.track");
  EXPECT_EQ(app.model().bpm, 130.0f);
  EXPECT_EQ(app.model().layers.at(0).notes.back().pitch, 5.0f);
  // The marker stands where the editor would not write it: it must come through the merge once,
  // neither lost nor doubled.
  ASSERT_EQ(app.model().markers.size(), 1u);
  EXPECT_EQ(app.model().markers.front().name, "verse");
}

TEST_F(Files, AFileLaidOutByHandWrittenAgainAsItWasRaisesNoConflict) {
  ASSERT_TRUE(morvane::write_atomic(song, by_hand));
  io::load_path(app, song);
  edit(130);
  // The same bytes again: the watcher reports a write, though the file says nothing new.
  ASSERT_TRUE(morvane::write_atomic(song, by_hand));
  // Waits for the watcher's own flag, as `poll_until` would have no visible change to wait for.
  // The one poll after it is then sure to have a notice to handle.
  ASSERT_TRUE(eventually([&] { return app.doc.document.watcher->changed()->load(); }));
  io::poll_watcher(app);
  EXPECT_FALSE(app.conflict);
  EXPECT_EQ(app.model().bpm, 130.0f);
  EXPECT_TRUE(app.live_has_unsaved_changes());

  // A change of what the file says is still one.
  replace_in_file("beep 1 2 1", "beep 1 5 1");
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
}

TEST_F(Files, OverlappingChangesDoNotMergeAndTheConflictStays) {
  io::load_path(app, song);
  edit(130);
  // Both sides change the same line, from 120 to 130 in the tab and to 121 on disk, so neither can
  // be kept without dropping the other.
  replace_in_file("@tempo 120", "@tempo 121");
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
  io::merge_conflict(app);
  EXPECT_EQ(app.status, "Could not merge tune.track: the changes overlap");
  EXPECT_EQ(app.conflict, ConflictKind::Disk);
  EXPECT_EQ(app.model().bpm, 130.0f);
}

// A save while the change on disk is unsettled (here after a merge the overlap
// refused) writes nothing until the user has chosen.
TEST_F(Files, SavingDuringAConflictAsksFirstAndNeverOverwritesSilently) {
  io::load_path(app, song);
  edit(130);
  replace_in_file("@tempo 120", "@tempo 121");
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
  io::merge_conflict(app);
  ASSERT_EQ(app.conflict, ConflictKind::Disk);

  io::save_current(app);
  EXPECT_TRUE(io::save_over_conflict_pending(app));
  // The line break in the pattern pins the whole number: a tempo of 121.5 would not match.
  EXPECT_NE(read_file(song).find("@tempo 121\n"), std::string::npos) << "the other program's version stays";
  EXPECT_EQ(app.conflict, ConflictKind::Disk);
  io::answer_save_over_conflict(app, io::SaveOverConflict::Cancel);
  EXPECT_FALSE(io::save_over_conflict_pending(app));
  EXPECT_NE(read_file(song).find("@tempo 121\n"), std::string::npos);
  EXPECT_EQ(app.conflict, ConflictKind::Disk) << "the conflict waits to be settled";
  EXPECT_TRUE(app.live_has_unsaved_changes());

  // Cancel closed the question but not the conflict, so a second save asks again.
  io::save_current(app);
  io::answer_save_over_conflict(app, io::SaveOverConflict::Reload);
  EXPECT_FALSE(app.conflict);
  // Reload gives up the tab's 130 for the 121 on disk, which leaves nothing unsaved.
  EXPECT_EQ(app.model().bpm, 121.0f);
  EXPECT_FALSE(app.live_has_unsaved_changes());

  // The reload settled the first conflict, so a new edit and a new rewrite are needed to raise
  // another for the last answer.
  edit(140);
  replace_in_file("@tempo 121", "@tempo 122");
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
  io::save_current(app);
  // Asking has written nothing: the 122 stays on disk until Overwrite puts the tab's 140 over it.
  EXPECT_NE(read_file(song).find("@tempo 122\n"), std::string::npos);
  io::answer_save_over_conflict(app, io::SaveOverConflict::Overwrite);
  EXPECT_NE(read_file(song).find("@tempo 140\n"), std::string::npos);
  EXPECT_FALSE(app.conflict);
  EXPECT_FALSE(app.live_has_unsaved_changes());
  EXPECT_EQ(app.status, "Overwrote tune.track with your version");
}

// The question belongs to the document it was asked for, while its conflict lasts.
TEST_F(Files, TheSaveQuestionLapsesWhenTheConflictIsSettledOrTheTabChanges) {
  io::load_path(app, song);
  edit(130);
  replace_in_file("@tempo 120", "@tempo 121");
  ASSERT_TRUE(poll_until([&] { return app.conflict.has_value(); }));
  io::save_current(app);
  ASSERT_TRUE(io::save_over_conflict_pending(app));
  // The new song becomes the live tab. The question is hidden rather than dropped, since it is
  // back as soon as the first tab is live again.
  io::new_song(app);
  EXPECT_FALSE(io::save_over_conflict_pending(app)) << "another tab is live";
  app.activate_document(0);
  EXPECT_TRUE(io::save_over_conflict_pending(app));
  // This settles the conflict without answering the question, which has nothing left to ask about.
  io::reload_conflict(app);
  EXPECT_FALSE(io::save_over_conflict_pending(app));
}

TEST_F(Files, AConflictWithAnotherTabOffersNoMerge) {
  open_twice();
  // The second tab goes to 140 and the first to 70 before any poll, so the two views of one file
  // disagree while the disk has not changed.
  edit(140);
  app.activate_document(0);
  edit(70);  // stays out of the shared text: the other tab published first
  io::poll_watcher(app);
  EXPECT_EQ(app.conflict, ConflictKind::OtherView);
  arm_question();
  gui.press_key(SDLK_m);
  frame();
  EXPECT_EQ(app.conflict, ConflictKind::OtherView) << "merging with the disk would drop the other tab's edit";
  // Reload still works here: it gives up this tab's 70 and takes the 140 of the other tab, not the
  // 120 on disk.
  gui.press_key(SDLK_r);
  frame();
  EXPECT_FALSE(app.conflict);
  EXPECT_EQ(app.model().bpm, 140.0f);
}

TEST_F(Files, QuittingWithUnsavedWorkAsksAndDiscardQuits) {
  io::load_path(app, song);
  edit(90);
  // The request stands for one frame and is then withdrawn, as in the window loop, which sets it
  // anew from each frame's events.
  brevik::window::set_close_requested(gui.widgets(), true);
  frame();
  brevik::window::set_close_requested(gui.widgets(), false);
  // `cancel_close` is what keeps the window loop from returning while the question is open.
  EXPECT_TRUE(brevik::window::take_commands(gui.widgets()).cancel_close);
  ASSERT_TRUE(app.pending_confirm);
  EXPECT_EQ(app.pending_confirm->kind, PendingConfirm::Kind::Quit);
  arm_question();
  gui.press_key(SDLK_ESCAPE);
  frame();
  EXPECT_FALSE(app.pending_confirm) << "Cancel keeps the window";
  EXPECT_FALSE(brevik::window::take_commands(gui.widgets()).close);

  // The second round comes by the keyboard instead of the window's close button, and ends in
  // Discard.
  gui.press_key(SDLK_q, {.ctrl = true});
  frame();
  arm_question();
  gui.press_key(SDLK_d);
  frame();
  EXPECT_TRUE(brevik::window::take_commands(gui.widgets()).close);
  EXPECT_EQ(read_file(song), lines_song) << "Discard writes nothing";
}

TEST_F(Files, ACloseQuestionFollowsItsTabAndEndsWithIt) {
  const fs::path other = scratch.write("other.track", lines_song);
  const fs::path third = scratch.write("third.track", lines_song);
  io::load_path(app, other);
  io::load_path(app, song);
  edit(90);
  io::load_path(app, third);
  edit(92);  // unsaved too: closing it by mistake would lose this
  // The tabs are other, tune and third at 0, 1 and 2, with third.track live: the question is about
  // a tab in the background.
  io::close_tab_at(app, 1);  // asks about tune.track
  ASSERT_TRUE(app.pending_confirm);
  app.close_document(0);  // other.track goes: tune.track moves to index 0, third.track to 1
  // A question that had kept index 1 would now discard third.track and its 92.
  io::answer_confirm(app, gui.widgets(), UnsavedChoice::Discard);
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.document_title(0), "third.track") << "Discard closed the tab it asked about";
  EXPECT_EQ(app.model().bpm, 92.0f);

  io::load_path(app, song);
  edit(91);
  io::close_tab_at(app, app.active_document);
  ASSERT_TRUE(app.pending_confirm);
  // Here the tab goes away under its own question, and the next frame has to drop the question
  // with it.
  app.close_document(app.active_document);  // the questioned tab is gone
  frame();
  EXPECT_FALSE(app.pending_confirm);
}

TEST_F(Files, SaveOnTheQuitQuestionWaitsForTheNameOfAnUntitledTab) {
  io::load_path(app, song);
  edit(90);
  io::new_song(app);
  edit(91);
  io::request_quit(app, gui.widgets());
  // Two tabs are unsaved: one has a file, the other needs a name first. Exit code 1 without an
  // error text is how zenity reports a cancel.
  fake_zenity("", 1);  // the user cancels the name dialog
  io::answer_confirm(app, gui.widgets(), UnsavedChoice::Save);
  // The tab that has a file is written at once, before the name dialog is answered, and the cancel
  // does not undo it.
  EXPECT_NE(read_file(song).find("@tempo 90"), std::string::npos);
  answer_dialog();
  EXPECT_TRUE(app.pending_confirm) << "the quit question stays";
  EXPECT_FALSE(brevik::window::take_commands(gui.widgets()).close);

  // The name comes without an extension; the save adds `.track`, as the path read below shows.
  fake_zenity((scratch / "named").string());
  io::answer_confirm(app, gui.widgets(), UnsavedChoice::Save);
  answer_dialog();
  EXPECT_NE(read_file(scratch / "named.track").find("@tempo 91"), std::string::npos);
  EXPECT_FALSE(app.pending_confirm);
  // The window may close now that both tabs are on disk.
  EXPECT_TRUE(brevik::window::take_commands(gui.widgets()).close);
}

TEST_F(Files, DialogFailuresAreErrorsAndACancelIsQuiet) {
  struct Case {
    std::string printed;
    int exit_code;
    std::string error_text;
    std::optional<std::string> status;
  };
  // Exit code 1 alone is a cancel and leaves no status. The same code with an error text is a
  // failure, shown without the GTK prefix and the display's name. Another code without a text is
  // reported by its number.
  for (const Case& c : std::vector<Case>{
           {"", 1, "", std::nullopt},
           {"", 1, "(zenity:1): Gtk-WARNING **: cannot open display: :9", "File dialog failed: cannot open display"},
           {"", 5, "", "File dialog failed: zenity exited with 5"},
       }) {
    // Cleared for each case, so that a message left from the one before cannot pass for this
    // one's.
    app.status.reset();
    fake_zenity(c.printed, c.exit_code, c.error_text);
    io::open_dialog(app);
    answer_dialog();
    EXPECT_EQ(app.status, c.status) << c.exit_code << c.error_text;
  }
  // With the script gone and PATH reduced to its folder, a zenity installed on the machine cannot
  // be found either.
  fs::remove(scratch / "bin" / "zenity");
  const ScopedEnvironment no_zenity{"PATH", (scratch / "bin").string()};
  io::open_dialog(app);
  // No dialog was started, so the message is there without waiting for an answer.
  EXPECT_EQ(app.status, "File dialog failed: zenity is not installed");
}

// One dialog at a time: while one waits for an answer, every further file request
// says so and leaves the open dialog and what it is for as they were.
TEST_F(Files, AFileRequestWhileADialogIsOpenSaysSoAndKeepsTheOpenOne) {
  // The script loops until this file exists, which keeps the first dialog open through all the
  // requests below, however slow the machine is.
  const fs::path go = scratch / "answer now";
  const fs::path waiting = scratch.write(
      "bin/zenity", "#!/bin/sh\nwhile [ ! -e '" + go.string() + "' ]; do sleep 0.02; done\nexit 1\n");
  fs::permissions(waiting, fs::perms::owner_all);
  io::open_dialog(app);
  ASSERT_TRUE(app.file_dialog);
  struct Case {
    const char* request;
    void (*start)(App&);
  };
  // The list starts with Open itself: repeating the request that is already waiting is refused
  // like the others.
  for (const Case& c : {Case{"Open", io::open_dialog}, Case{"Save as", io::save_as_current},
                        Case{"Export", io::export_audio_dialog}, Case{"Import", io::add_import_dialog},
                        Case{"Import MIDI", io::import_midi_dialog}}) {
    app.status.reset();
    c.start(app);
    EXPECT_EQ(app.status, "A file dialog is already open \u2014 answer it first") << c.request;
    ASSERT_TRUE(app.file_dialog) << c.request;
    // A later request must not change what the open dialog's answer will be used for.
    EXPECT_EQ(app.file_dialog->purpose, OpenDialog::Purpose::Open) << c.request;
    EXPECT_FALSE(app.files->dialog_task) << c.request;
  }
  // Lets the script end with exit code 1, a cancel, so no dialog is left running after the test.
  scratch.write("answer now", "");
  answer_dialog();
}

TEST_F(Files, TheOpenDialogOpensThePickedFileAndRemembersItsFolder) {
  fake_zenity(song.string());
  gui.press_key(SDLK_o, {.ctrl = true});
  frame();
  answer_dialog();
  EXPECT_EQ(app.document_title(app.active_document), "tune.track");
  EXPECT_EQ(app.dialog_dir, scratch.path());
  // The arguments zenity was started with are read back here, to check that the dialog offers
  // track files.
  const std::string arguments = read_file(scratch / "zenity.args");
  EXPECT_NE(arguments.find("--file-filter=Track | *.track"), std::string::npos) << arguments;
}

}  // namespace
}  // namespace tavrin::test
