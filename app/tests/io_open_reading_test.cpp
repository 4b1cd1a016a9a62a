// Opening a file as the user does: read and made into its tab away from the window's
// thread, the tab shown by a later frame, in the order asked for; the text read kept
// as the document's own, byte for byte, until an edit writes it again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "tavrin/app/document_state.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/format.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/editor_window.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Reads as `small_song` does, laid out by hand: a tempo with decimals, a comment-free
// blank run, spaces the writer would not write.
constexpr std::string_view laid_out_by_hand =
    "# Songs\n\n## tune\n@tempo 120.000\n@layer lead\n\n\n\n# Layers\n\n## lead\nbeep 0 0 1\nbeep   1 2 1\n"
    "beep 2 4 1.0\n\n# Sounds\n\n## beep\nsine 1\n";

class Opening : public EditorTest {};

TEST_F(Opening, TheTabIsShownByAFrameAfterTheOpenStarted) {
  const fs::path song = scratch.write("song.track", std::string(small_song));
  io::start_open(app, song);
  // Nothing of the file is shown before a frame takes the tab made for it.
  EXPECT_EQ(app.status, "Opening song.track\u2026");
  EXPECT_FALSE(app.doc.document.path);
  EXPECT_TRUE(io::opening(app));
  settle_opening();
  ASSERT_TRUE(app.doc.document.path);
  EXPECT_TRUE(fs::equivalent(*app.doc.document.path, song));
  EXPECT_EQ(app.model().layers.size(), 1u);
  EXPECT_EQ(app.status, "Loaded song.track");
  EXPECT_FALSE(app.live_has_unsaved_changes());
}

TEST_F(Opening, TabsStandInTheOrderAskedForAndFailuresAreSaidTogether) {
  const fs::path first = scratch.write("first.track", std::string(small_song));
  const fs::path broken = scratch.write("broken.track", "# Songs\n\n## s\n@tempo fast\n");
  const fs::path second = scratch.write("second.track", std::string(small_song));
  for (const fs::path& path : {first, broken, second}) io::start_open(app, path);
  io::start_open(app, scratch / "missing.track");
  settle_opening();
  ASSERT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(app.document_title(0), "first.track");
  EXPECT_EQ(app.document_title(1), "second.track");
  EXPECT_EQ(app.active_document, 1u);
  ASSERT_TRUE(app.status);
  EXPECT_TRUE(app.status->starts_with("Open failed: broken.track: ")) << *app.status;
  EXPECT_NE(app.status->find("; missing.track: "), std::string::npos) << *app.status;
}

TEST_F(Opening, AFileAlreadyOpenOrBeingOpenedIsNotReadTwice) {
  const fs::path song = scratch.write("song.track", std::string(small_song));
  io::start_open(app, song);
  io::start_open(app, song);
  EXPECT_EQ(app.files->opening.size(), 1u);
  settle_opening();
  io::start_open(app, song);
  EXPECT_FALSE(io::opening(app));
  EXPECT_EQ(app.status, "Switched to song.track");
  EXPECT_EQ(app.documents.size(), 1u);
}

// A file whose shared text another view published since: the tab is made from that
// text, as every view of the file shows it, not from the file.
TEST_F(Opening, ATextPublishedForTheFileWinsOverTheFile) {
  const fs::path song = scratch.write("song.track", std::string(small_song));
  const std::string published = std::string(small_song) + "\n# Motifs\n\n## riff\n0 0 1\n";
  app.store.open(fs::canonical(song), published);
  io::start_open(app, song);
  settle_opening();
  EXPECT_TRUE(app.model().motifs.contains("riff"));
  EXPECT_EQ(app.source_text(), published);
}

// The program's start reads its files off the window's thread too; the first is made
// live once all are shown.
TEST_F(Opening, TheFilesOfTheStartAreShownByTheFramesAfterIt) {
  const fs::path first = scratch.write("first.track", std::string(small_song));
  const fs::path second = scratch.write("second.track", std::string(small_song));
  const std::vector<std::string> paths = {first.string(), second.string()};
  const std::unique_ptr<App> started = ui::start_editor(paths);
  EXPECT_EQ(started->status, "Opening second.track\u2026");
  WindowFrame window;
  for (int round = 0; round < 1000 && io::opening(*started); ++round) {
    gui.frame([&] { ui::window_ui(*started, gui.widgets(), window); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(started->documents.size(), 2u);
  EXPECT_EQ(started->active_document, 0u);
  EXPECT_EQ(started->status, "Loaded second.track");
}

TEST_F(Opening, TheTextReadIsTheDocumentsOwnUntilAnEditWritesItAgain) {
  const fs::path song = scratch.write("song.track", std::string(laid_out_by_hand));
  io::load_path(app, song);
  ASSERT_TRUE(app.doc.handle());
  EXPECT_EQ(app.source_text(), laid_out_by_hand);
  EXPECT_EQ(app.doc.handle()->read(), laid_out_by_hand);
  EXPECT_EQ(app.history.current().text, laid_out_by_hand);
  EXPECT_EQ(app.doc.document.base_text, laid_out_by_hand);
  EXPECT_FALSE(app.live_has_unsaved_changes());

  // The file written again as the editor writes it says the same: no reload, no conflict.
  const std::string normal = format::Track::store(app.model());
  ASSERT_NE(normal, laid_out_by_hand);
  scratch.write("song.track", normal);
  ASSERT_TRUE(app.doc.document.watcher);
  app.doc.document.watcher->rearm();
  EXPECT_EQ(poll_shared(app.doc), PollOutcome::Unchanged);
  EXPECT_EQ(app.source_text(), laid_out_by_hand);

  // An edit publishes a text that reads back to the edited model.
  app.begin_undo_frame();
  app.sheet_set_pitch(0, 1, 7.0f);
  ASSERT_TRUE(app.reserialize());
  const auto again = edit_song::parse_resolved(app.source_text(), song.parent_path());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, app.model());
  EXPECT_EQ(app.doc.handle()->read(), app.source_text());

  // Its undo gives back the text as it was read.
  app.undo();
  EXPECT_EQ(app.source_text(), laid_out_by_hand);
  EXPECT_EQ(app.doc.handle()->read(), laid_out_by_hand);
}

// A merge with the file folds in its change although the document's base is the text
// as it was read, laid out otherwise than the editor writes it.
TEST_F(Opening, AMergeWithTheFileTakesTheTextReadAsItsBase) {
  const fs::path song = scratch.write("song.track", std::string(laid_out_by_hand));
  io::load_path(app, song);
  app.sheet_set_pitch(0, 0, 5.0f);
  ASSERT_TRUE(app.reserialize());
  std::string theirs(laid_out_by_hand);
  theirs.replace(theirs.find("@tempo 120.000"), 14, "@tempo 90");
  scratch.write("song.track", theirs);
  ASSERT_TRUE(app.merge_their_version());
  EXPECT_EQ(app.model().bpm, 90.0f);
  EXPECT_EQ(app.model().layers[0].notes[0].pitch, 5.0f);
}

}  // namespace
}  // namespace tavrin::test
