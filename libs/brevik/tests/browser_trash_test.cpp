/*
 * Covers deletion from the check to the trash, and the question asked before it. may_delete()
 * decides whether a path may go, and move_to_trash() applies the same refusals before it moves
 * anything. DeleteQuestion words the question, taking a folder's file count from a function that
 * runs on another thread. Tests therefore wait for known() before they read the final text, and
 * pass their own counting function where the timing matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "brevik/browser/delete_question.hpp"
#include "brevik/browser/trash.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace brevik::browser {
namespace {

namespace fs = std::filesystem;

TEST(BrowserTrash, MovesIntoTheXdgTrashWithARecordOfWhereItCameFrom) {
  const tavrin::test::ScratchFolder root("browser-trash");
  // Points the trash into the scratch folder, so the test leaves the user's own trash alone.
  const tavrin::test::ScopedEnvironment data("XDG_DATA_HOME", (root / "data").native());
  root.write("music/old song.track", "notes");
  root.write("music/again/old song.track", "other");
  const std::vector<fs::path> roots = {root / "music"};
  const auto first = move_to_trash(root / "music/old song.track", roots, {});
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(*first, root / "data/Trash/files/old song.track");
  EXPECT_EQ(tavrin::test::read_file(*first), "notes");
  EXPECT_FALSE(fs::exists(root / "music/old song.track"));
  const std::string record = tavrin::test::read_file(root / "data/Trash/info/old song.track.trashinfo");
  // The record percent-encodes the space in the path, while the file in the trash keeps its name
  // as it was.
  EXPECT_NE(record.find("[Trash Info]\nPath=" + (root / "music/old%20song.track").native() + "\n"),
            std::string::npos);
  // The time differs from run to run, so the key alone is checked.
  EXPECT_NE(record.find("DeletionDate="), std::string::npos);
  // A second file of the same name gets a name of its own in the trash.
  const auto second = move_to_trash(root / "music/again/old song.track", roots, {});
  ASSERT_TRUE(second);
  // The number goes after the whole name, extension included, and the first file keeps its
  // content.
  EXPECT_EQ(*second, root / "data/Trash/files/old song.track.2");
  EXPECT_EQ(tavrin::test::read_file(*first), "notes");
}

TEST(BrowserTrash, RootsOpenDocumentsAndFoldersOfEitherAreRefused) {
  const tavrin::test::ScratchFolder root("browser-trash-refuse");
  const tavrin::test::ScopedEnvironment data("XDG_DATA_HOME", (root / "data").native());
  root.write("music/songs/open.track", "");
  root.write("music/songs/closed.track", "");
  root.write("music/libs/lib.track", "");
  root.write("music/libs/real.track", "");
  fs::create_symlink("../songs/open.track", root / "music/libs/to open.track");
  fs::create_symlink("real.track", root / "music/libs/link.track");
  const std::vector<fs::path> roots = {root / "music"};
  // One document opened through a link: the link is its path, the file it names its content.
  const std::vector<fs::path> open = {root / "music/songs/open.track", root / "music/libs/link.track"};
  struct Case {
    fs::path path;
    std::optional<TrashError::Kind> refusal;
  };
  // A root is refused under another spelling, and so is a folder that contains it. A folder is
  // refused while it holds an open document. The link "to open.track" may go, although it leads to
  // an open file: it is not a path the document was opened by, and removing it leaves the file in
  // place.
  const Case cases[] = {
      {root / "music", TrashError::Kind::Root},
      {root / "music/../music/", TrashError::Kind::Root},
      {root.path(), TrashError::Kind::Root},
      {root / "music/songs", TrashError::Kind::OpenDocument},
      {root / "music/missing", TrashError::Kind::Missing},
      {root / "music/songs/open.track", TrashError::Kind::OpenFile},
      {root / "music/songs/../songs/open.track", TrashError::Kind::OpenFile},
      {root / "music/libs/real.track", TrashError::Kind::OpenFile},
      {root / "music/libs/link.track", TrashError::Kind::OpenFile},
      {root / "music/songs/closed.track", std::nullopt},
      {root / "music/libs/lib.track", std::nullopt},
      {root / "music/libs/to open.track", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto allowed = may_delete(c.path, roots, open);
    if (c.refusal) {
      ASSERT_FALSE(allowed) << c.path;
      EXPECT_EQ(allowed.error().kind, *c.refusal) << c.path;
      // The move has to refuse by itself, without relying on the caller to have asked may_delete()
      // first.
      EXPECT_FALSE(move_to_trash(c.path, roots, open)) << c.path;
    } else {
      // Allowed paths are just asked about and stay on disk.
      EXPECT_TRUE(allowed) << c.path;
    }
  }
  EXPECT_TRUE(fs::exists(root / "music/songs/open.track"));
  EXPECT_TRUE(fs::exists(root / "music/libs/real.track"));
  EXPECT_EQ((TrashError{TrashError::Kind::OpenFile, "open.track", ""}).message(),
            "open.track is a document that is open, and is not deleted");
}

TEST(BrowserTrash, TheQuestionNamesHowManyFilesGo) {
  const tavrin::test::ScratchFolder root("browser-trash-count");
  root.write("one.track", "");
  root.write("songs/a.track", "");
  root.write("songs/deep/b.track", "");
  root.write("songs/deep/c.wav", "");
  fs::create_directory(root / "empty");
  fs::create_directory_symlink(root.path(), root / "songs/loop");
  EXPECT_EQ(count_files_to_remove(root / "songs").files, 4u);  // the link counts as one, not followed
  const auto question = [](const fs::path& path) { return DeleteQuestion(path, count_files_to_remove); };
  EXPECT_EQ(question(root / "one.track").text(), "Move one.track to the trash?");
  // A single file needs no count, so its question is complete at once.
  EXPECT_TRUE(question(root / "one.track").known());
  const auto answered = [&](const fs::path& path) {
    // A folder's count arrives from another thread, so the text is read after known() turns true.
    DeleteQuestion asked = question(path);
    while (!asked.known()) std::this_thread::yield();
    return asked.text();
  };
  EXPECT_EQ(answered(root / "songs"), "Move the folder songs and the 4 files in it to the trash?");
  EXPECT_EQ(answered(root / "empty"), "Move the empty folder empty to the trash?");
}

// A chain of folders deeper than the walk goes is counted as far as it goes, and
// the question says that there may be more.
TEST(BrowserTrash, TheCountOfADeepFolderIsBounded) {
  const tavrin::test::ScratchFolder root("browser-trash-deep");
  fs::path folder = root / "chain";
  // Each level adds one folder with one file in it, ten levels more than the walk will count.
  for (int level = 0; level < deepest_folder_counted + 10; ++level) {
    folder /= "d";
    root.write(folder.lexically_relative(root.path()) / "f.wav", "");
  }
  const FileCount count = count_files_to_remove(root / "chain");
  EXPECT_FALSE(count.complete);
  // The chain folder takes one level of the walk and holds no file itself, so the files counted
  // are one fewer than the levels: 63, as the question below says.
  EXPECT_EQ(count.files, static_cast<std::size_t>(deepest_folder_counted - 1));
  EXPECT_EQ(delete_question(root / "chain", count), "Move the folder chain and at least 63 files in it to the trash?");
  // Stopping at the limit on files reads "more than", while stopping at the depth limit reads "at
  // least".
  EXPECT_EQ(delete_question(root / "chain", {most_files_counted, false}),
            "Move the folder chain and more than 100000 files in it to the trash?");
  // A single file takes the singular.
  EXPECT_EQ(delete_question(root / "chain", {1, true}), "Move the folder chain and the 1 file in it to the trash?");
}

// The frame asks and goes on: until the count is known the question says it is
// counting, and a question given up stops its count.
TEST(BrowserTrash, AFoldersFilesAreCountedOffTheAskingThread) {
  const tavrin::test::ScratchFolder root("browser-trash-counting");
  root.write("songs/a.track", "");
  // Holds the count back until the unfinished text has been read; without it the count could
  // finish first. It is declared before the question because the counting thread reads it.
  std::atomic<bool> release = false;
  DeleteQuestion asked(root / "songs", [&](const fs::path& path, std::stop_token stop) {
    while (!release && !stop.stop_requested()) std::this_thread::yield();
    return count_files_to_remove(path, stop);
  });
  EXPECT_FALSE(asked.known());
  EXPECT_EQ(asked.text(), "Move the folder songs and the files in it to the trash? counting\u2026");
  release = true;
  while (!asked.known()) std::this_thread::yield();
  EXPECT_EQ(asked.text(), "Move the folder songs and the 1 file in it to the trash?");

  // Declared outside the block so that it outlives the question whose counting function sets it.
  std::atomic<bool> stopped = false;
  {
    // This count ends on a stop request alone, so leaving the block would hang if the question did
    // not ask for one.
    DeleteQuestion given_up(root / "songs", [&](const fs::path&, std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::yield();
      stopped = true;
      return FileCount{0, false};
    });
    EXPECT_FALSE(given_up.known());
  }
  // Read straight after the block without waiting, so the question's destructor has to wait until
  // its counting function has finished.
  EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace brevik::browser
