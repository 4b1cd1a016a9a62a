/*
 * Checks how a song document gains, aliases, loses and reports on its imports, through the app's
 * edit calls, the file helpers in `io` and a faked file dialog. Most edits run inside `commit`,
 * after which a test compares the live model, the status text and the paths in the published
 * model. Usage rows are worked out apart from the edit itself, so tests call
 * `settled_import_usage` before they rely on fresh ones. The starting document plays a `kick` that
 * it does not define, so whether that sound resolves depends on the imports alone.
 */
#include <gtest/gtest.h>

#include "published_edits.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/imports.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using imports::Name;

constexpr std::string_view song_of_kick = "# Songs\n\n## tune\n@layer one\n\n# Layers\n\n## one\nkick 0 0 1\n";

class Imports : public PublishedEditTest {
 protected:
  void SetUp() override { open(song_of_kick); }

  // Reads the published model and not the live one, so a path shows up here once its edit has been
  // committed. The order is that of the model's import list, which the tests compare exactly.
  std::vector<std::string> import_paths() const {
    std::vector<std::string> paths;
    for (const auto& import : published_model().imports) paths.push_back(import.path);
    return paths;
  }
};

TEST_F(Imports, AddingABankBringsItsSoundsOnceAndRefusesItAgain) {
  auto model = commit([&] { app.add_import("std:drums"); });
  EXPECT_EQ(app.status, "Imported std:drums");
  EXPECT_TRUE(model.sounds.contains("kick"));
  EXPECT_TRUE(app.model().sounds.contains("kick"));  // the model was read again
  // An imported sound is found in `sounds` but not in `own_sounds`, which is how the model tells
  // it from one the document defines.
  EXPECT_FALSE(app.model().own_sounds.contains("kick"));
  commit([&] { app.add_import("std:drums"); });
  EXPECT_EQ(app.status, "std:drums is already imported");
  EXPECT_EQ(import_paths(), (std::vector<std::string>{"std:drums"}));
  // An empty path is dropped without a message. The refusal above has to be cleared first, or the
  // last check would see that old text.
  app.status.reset();
  commit([&] { app.add_import(""); });
  EXPECT_FALSE(app.status);
}

// This test writes neither file, and both imports are still listed: an import is accepted before
// its file is there, and its path is kept exactly as typed, `..` included.
TEST_F(Imports, DuplicatesAreFoundByTheirTextNotTheirFile) {
  commit([&] {
    app.add_import("../lib/kit.track");
    app.add_import("lib/../lib/kit.track");
  });
  EXPECT_EQ(import_paths(), (std::vector<std::string>{"../lib/kit.track", "lib/../lib/kit.track"}));
}

TEST_F(Imports, WordsThatAnImportLineCannotHoldAreRefused) {
  // The refused path must not reach the list, so `std:drums` is index 0 in the alias step and the
  // sole entry at the end.
  commit([&] { app.add_import("my kit.track"); });
  EXPECT_EQ(app.status, "Import failed: my kit.track holds a space, which an import line cannot hold");
  commit([&] { app.add_import("std:drums"); });
  commit([&] { app.set_import_alias(0, "a b"); });
  EXPECT_EQ(app.status, "An alias is one word");
  EXPECT_EQ(import_paths(), (std::vector<std::string>{"std:drums"}));
  EXPECT_FALSE(app.model().imports.at(0).alias);
}

TEST_F(Imports, RemovingTheOnlyImportTakesItsItemsAway) {
  commit([&] { app.add_import("std:drums"); });
  app.status.reset();
  const auto model = commit([&] { app.remove_import(0); });
  EXPECT_TRUE(model.imports.empty());
  EXPECT_FALSE(app.model().sounds.contains("kick"));
  // The note keeps its sound name although nothing defines `kick` any more. Removing an import
  // does not rewrite the layers that used it, so adding the import again would make the note
  // resolve.
  EXPECT_EQ(app.model().layers.at(0).notes.at(0).sound, "kick");
  EXPECT_FALSE(app.status);
  // The list is empty by now, so index 0 is out of range and the call has to cope with that.
  commit([&] { app.remove_import(0); });
}

TEST_F(Imports, AliasesAreTrimmedAndBlankOnesRemoved) {
  commit([&] { app.add_import("std:drums"); });
  auto model = commit([&] { app.set_import_alias(0, " k "); });
  EXPECT_EQ(model.imports.at(0).alias, "k");
  // Three spaces trim to nothing, and that clears the alias instead of storing an empty one.
  model = commit([&] { app.set_import_alias(0, "   "); });
  EXPECT_FALSE(model.imports.at(0).alias);
  EXPECT_TRUE(app.model().sounds.contains("kick"));
  // Neither call below has anything to do: the alias is already gone, and index 3 lies past the
  // single import. The published text must therefore come out the same.
  const std::string before = published();
  commit([&] {
    app.set_import_alias(0, std::nullopt);
    app.set_import_alias(3, "x");
  });
  EXPECT_EQ(published(), before);
}

TEST_F(Imports, UsageRowsTellProvidedFromUsed) {
  // Both files define `lead`, so one of them has to lose it. Each also has a name of its own, a
  // sound in the first and a wave in the second, which shows that rows record the kind along with
  // the name.
  scratch.write("lib/a.track", "# Sounds\n\n## lead\nsine 1\n\n## only_a\nsine 1\n");
  scratch.write("lib/b.track", "# Sounds\n\n## lead\nsaw 1\n\n# Waves\n\n## only_b\n0 0\n0.5 1\n");
  commit([&] {
    app.add_import("std:drums");
    app.add_import("lib/a.track");
    app.add_import("lib/b.track");
  });
  const auto& rows = settled_import_usage();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].path, "std:drums");
  EXPECT_EQ(rows[0].used, (std::vector<Name>{{Name::Kind::Sound, "kick"}}));
  // This count follows the contents of `std:drums`, so a change to what that bank provides has to
  // be matched here.
  EXPECT_EQ(rows[0].provides.size(), 7u);
  // "lead" comes from both files: the first import of a name wins, and shadows the other's.
  EXPECT_EQ(rows[1].provides, (std::vector<Name>{{Name::Kind::Sound, "lead"}, {Name::Kind::Sound, "only_a"}}));
  EXPECT_TRUE(rows[1].used.empty());
  EXPECT_TRUE(rows[1].shadowed.empty());
  EXPECT_EQ(rows[2].provides, (std::vector<Name>{{Name::Kind::Wave, "only_b"}}));
  // A shadowed entry carries the path of the import that won, and the name is then left out of
  // this row's `provides`.
  EXPECT_EQ(rows[2].shadowed, (std::vector<imports::Shadowed>{{{Name::Kind::Sound, "lead"}, "lib/a.track"}}));
}

// The melody's bell, defined by two imports, is the first one's, which the usage
// says; the second's bell is shadowed by it.
TEST_F(Imports, ANameTwoImportsProvideIsUsedFromTheFirstAndShadowedInTheOther) {
  // Replaces the document from `SetUp` with one that plays `bell`, so that the contested name is
  // also a used one.
  open("# Songs\n\n## tune\n@layer melody\n\n# Layers\n\n## melody\nbell 0 0 1\n");
  scratch.write("lib/one.track", "# Sounds\n\n## bell\nsine 1\n");
  scratch.write("lib/two.track", "# Sounds\n\n## bell\nsaw 1\n");
  commit([&] {
    app.add_import("lib/one.track");
    app.add_import("lib/two.track");
  });
  const auto& rows = settled_import_usage();
  ASSERT_EQ(rows.size(), 2u);
  const Name bell{Name::Kind::Sound, "bell"};
  EXPECT_EQ(rows[0].used, (std::vector<Name>{bell}));
  EXPECT_TRUE(rows[0].shadowed.empty());
  EXPECT_TRUE(rows[1].used.empty());
  EXPECT_EQ(rows[1].shadowed, (std::vector<imports::Shadowed>{{bell, "lib/one.track"}}));
}

TEST_F(Imports, UsageIsWorkedOutOffTheFrameOncePerTextAndTheLastRowsStayMeanwhile) {
  commit([&] { app.add_import("std:drums"); });
  // A copy is needed here, because the stored row is overwritten two lines below and later
  // readings are compared with these original values.
  const std::vector<imports::ImportUsage> real = settled_import_usage();
  ASSERT_EQ(real.size(), 1u);
  // The false path marks the stored rows. While `kept` shows, the same rows are being handed out;
  // a fresh reading would put `std:drums` back.
  app.import_usage_rows.rows->at(0).path = "kept";
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(app.import_usage().rows->at(0).path, "kept");
    EXPECT_FALSE(app.import_usage_job.busy()) << "the same text is not read again";
  }
  // A change of the text starts a reading; the rows before are shown until it ends.
  commit([&] { app.add_track(); });
  EXPECT_EQ(app.import_usage().rows->at(0).path, "kept");
  EXPECT_TRUE(app.import_usage_job.busy());
  EXPECT_FALSE(app.import_usage_is_current());
  // Adding a track changes neither the imports nor the sounds played, so the finished reading
  // equals the first one and the mark is gone.
  EXPECT_EQ(settled_import_usage(), real);
  // Typed text is what the rows are of; a text that does not read has none.
  app.set_source_draft("@import std:drums\n\n# Songs\n\nstray text before a block\n");
  // The draft still imports `std:drums`, yet the stray line spoils the whole text, so `rows` is
  // emptied and does not keep the last good result. Discarding the draft brings back the
  // document's text and, once settled, its rows.
  settled_import_usage();
  EXPECT_FALSE(app.import_usage_rows.rows);
  app.discard_source_draft();
  EXPECT_EQ(settled_import_usage(), real);
}

TEST_F(Imports, SongsWithSubtitlesAreThoseTheImportDefines) {
  // Of the two songs, `theme` has a section under `# Subtitles` and `quiet` has none, so the
  // result holds one name.
  scratch.write("lib/songs.track",
                "# Songs\n\n## theme\n@layer x\n\n## quiet\n@layer x\n\n# Layers\n\n## x\n\n"
                "# Subtitles\n\n## theme\n0 Hello\n");
  commit([&] { app.add_import("lib/songs.track"); });
  EXPECT_EQ(app.import_songs_with_subtitles("lib/songs.track"), (std::vector<std::string>{"theme"}));
  // The bare file name also reaches the import listed as `lib/songs.track`. A name that matches no
  // import gives an empty list.
  EXPECT_EQ(app.import_songs_with_subtitles("songs.track"), (std::vector<std::string>{"theme"}));
  EXPECT_TRUE(app.import_songs_with_subtitles("other.track").empty());
}

TEST_F(Imports, PickedFilesAreWrittenRelativeToTheDocument) {
  const fs::path bells = scratch.write("sounds/bells.track", "# Sounds\n\n## bell\nsine 1\n");
  const fs::path above = scratch.write("../above.track", "");
  // A file below the document's folder is written as a plain relative path and one beside that
  // folder with `../`. A file that does not exist keeps the full path it was picked by.
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {bells, "sounds/bells.track"},
      {above, "../above.track"},
      {scratch / "gone.track", (scratch / "gone.track").string()},  // cannot be canonicalised
  };
  for (const auto& [file, written] : cases) {
    commit([&] { io::add_import_path(app, file); });
    EXPECT_EQ(app.status, "Imported " + written);
  }
  EXPECT_EQ(import_paths(), (std::vector<std::string>{"sounds/bells.track", "../above.track",
                                                      (scratch / "gone.track").string()}));
  // This file sits beside the scratch folder and not in it, so the test removes it by hand.
  fs::remove(above);
  // A folder relative to itself leaves no path to write, which is reported as `nullopt` and not as
  // an empty path.
  EXPECT_EQ(io::pathdiff_relative(scratch.path(), scratch.path()), std::nullopt);
}

TEST_F(Imports, AnUntitledDocumentImportsByAbsolutePath) {
  const fs::path bells = scratch.write("sounds/bells.track", "# Sounds\n\n## bell\nsine 1\n");
  // A default `DocumentState` has no path, so there is no folder that the import could be written
  // relative to.
  app.open_document(DocumentState{});
  io::add_import_path(app, bells);
  EXPECT_EQ(app.model().imports.at(0).path, bells.string());
  EXPECT_TRUE(app.model().sounds.contains("bell"));
}

TEST_F(Imports, ALinkStartsAnUntitledSongOfItsImportLine) {
  const std::size_t before = app.documents.size();
  io::new_song_importing(app, "https://example.com/kit.track");
  EXPECT_EQ(app.status, "New song importing https://example.com/kit.track" + std::string(io::link_import_notice));
  EXPECT_EQ(app.source_text(), "@import https://example.com/kit.track\n");
  EXPECT_FALSE(app.doc.document.path);
  // The link opens a further tab and leaves the documents already open in place.
  EXPECT_EQ(app.documents.size(), before + 1);
  EXPECT_TRUE(app.fit_request);
}

TEST_F(Imports, OpeningAnImportShowsItsTab) {
  const fs::path kit = scratch.write("kit.track", "# Sounds\n\n## snare\nsine 1\n");
  commit([&] { app.add_import("kit.track"); });
  const std::size_t song = app.active_document;
  // A link names no local file to show, so the active tab must stay the song's.
  io::activate_import(app, "https://example.com/kit.track");
  EXPECT_EQ(app.active_document, song);
  io::activate_import(app, "kit.track");
  // Opening has to be settled before the checks below, which read the new tab as the active
  // document.
  settle_opening();
  ASSERT_TRUE(app.doc.document.path);
  EXPECT_TRUE(same_file(*app.doc.document.path, kit));
  const std::size_t kit_tab = app.active_document;
  app.activate_document(song);
  app.status.reset();
  // Another spelling of the file that is already open. Its tab is found and shown at once, with
  // nothing to settle and no status text.
  io::activate_import(app, "./kit.track");
  EXPECT_EQ(app.active_document, kit_tab);
  EXPECT_FALSE(app.status);
  app.activate_document(song);
}

TEST_F(Imports, TheImportDialogImportsThePickedFile) {
  const fs::path bells = scratch.write("sounds/bells.track", "# Sounds\n\n## bell\nsine 1\n");
  fake_zenity(bells.string());
  io::add_import_dialog(app);
  answer_dialog();
  EXPECT_EQ(app.status, "Imported sounds/bells.track");
  EXPECT_EQ(app.dialog_dir, scratch / "sounds");
  EXPECT_NE(read_file(scratch / "zenity.args").find("*.track"), std::string::npos);
  // In headless mode no dialog may be started: the call sets a status and leaves `file_dialog`
  // empty.
  app.files->headless = true;
  io::add_import_dialog(app);
  EXPECT_EQ(app.status, "File dialogs are skipped in a headless demo");
  EXPECT_FALSE(app.file_dialog);
}

}  // namespace
}  // namespace tavrin::test
