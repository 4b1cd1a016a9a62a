/*
 * Exercises the naming, rotation and refusal rules of per-document backups, first through the free
 * functions and then through Document::save. The BackupFolder fixture points XDG_DATA_HOME into a
 * scratch folder, so backups land there, and SavedDocument adds a document whose path is the
 * fixture's song. A typical test puts bytes at the song path, rotates or saves, and reads back the
 * song and its numbered backup. Neither fixture creates the song or its folder, so a test that
 * expects a write to succeed has to do that first.
 */
#include "morvane/backup.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "morvane/document.hpp"
#include "morvane/normalised_absolute.hpp"
#include "morvane/write_atomic.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "text_format.hpp"

namespace morvane::backup {
namespace {

namespace fs = std::filesystem;
using tavrin::test::read_file;
using testing::Text;
using testing::TextFormat;

TEST(Backup, FolderNamesAreSixteenHexDigitsOfTheNormalisedPath) {
  // Published FNV-1a 64 values.
  EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cULL);
  // A 64-bit hash takes sixteen hex digits at four bits each, so a value with leading zeros has to
  // be padded to the full width.
  for (const char* path : {"/a", "/songs/theme.track", "/x/y/z/w.track"}) {
    const std::string name = folder_name(path);
    EXPECT_EQ(name.size(), 16u) << path;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
  }
  // In the first spelling "." vanishes and "demo/.." cancels out, so one document reached by two
  // spellings shares one backup folder.
  EXPECT_EQ(folder_name("/songs/./demo/../theme.track"), folder_name("/songs/theme.track"));
  // The whole path is hashed, not just the file name; otherwise two songs of the same name would
  // overwrite each other's backups.
  EXPECT_NE(folder_name("/a/theme.track"), folder_name("/b/theme.track"));
}

class BackupFolder : public ::testing::Test {
 protected:
  tavrin::test::ScratchFolder scratch{"backup"};
  // Has to follow scratch, whose path it uses; members are destroyed in reverse, so this override
  // ends before the scratch folder does.
  tavrin::test::ScopedEnvironment data{"XDG_DATA_HOME", (scratch / "data").string()};
  // Only a path. The tests for a missing file and for a failed write rely on nothing being there
  // yet.
  fs::path song = scratch / "songs" / "theme.track";
};

TEST_F(BackupFolder, BackupsLiveInAPrivateFolderPerDocument) {
  EXPECT_EQ(backup_path(song, 1), scratch / "data" / "morvane" / folder_name(song) / "theme.track.1");
  // The root path has no file name to put before the number, so the number stands alone, without a
  // leading dot.
  EXPECT_EQ(backup_path("/", 2).filename(), "2");
  scratch.write("songs/theme.track", "before");
  EXPECT_EQ(rotate_backups(song, 1).outcome, Outcome::Kept);
  EXPECT_EQ(read_file(backup_path(song, 1)), "before");
  // Both levels must be exactly 0700; the mask with perms::all drops the set-id and sticky bits
  // from the comparison.
  for (const fs::path& folder : {scratch / "data" / "morvane", scratch / "data" / "morvane" / folder_name(song)}) {
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }
}

TEST_F(BackupFolder, AFileThatWasNeverWrittenGetsNoBackupAndNoFolder) {
  EXPECT_EQ(rotate_backups(song, 1).outcome, Outcome::NoFile);
  EXPECT_FALSE(fs::exists(scratch / "data" / "morvane"));
  scratch.write("songs/theme.track", "x");
  // The song exists now, but keeping zero backups gives the same outcome as a missing file, and
  // again creates no folder.
  EXPECT_EQ(rotate_backups(song, 0).outcome, Outcome::NoFile);
  EXPECT_FALSE(fs::exists(scratch / "data" / "morvane"));
}

TEST_F(BackupFolder, SeveralBackupsShiftDown) {
  scratch.write("songs/theme.track", "first");
  // A rotation keeps what is on disk at the moment of the call, so each call follows the write it
  // is meant to keep. The second call moves "first" from number 1 to number 2 and stores "second"
  // as number 1.
  rotate_backups(song, 2);
  scratch.write("songs/theme.track", "second");
  rotate_backups(song, 2);
  EXPECT_EQ(read_file(backup_path(song, 1)), "second");
  EXPECT_EQ(read_file(backup_path(song, 2)), "first");
}

TEST_F(BackupFolder, AFolderPlantedAsALinkIsRefused) {
  scratch.write("songs/theme.track", "private words");
  const fs::path elsewhere = scratch / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(scratch / "data");
  // The link's target is a real, empty folder, so a backup that followed the link would succeed
  // and leave something for the is_empty check to find.
  fs::create_directory_symlink(elsewhere, scratch / "data" / "morvane");
  EXPECT_EQ(ensure_backup_dir(song), std::unexpected(FolderRefusal::Unsafe));
  EXPECT_EQ(rotate_backups(song, 1).outcome, Outcome::Refused);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(BackupFolder, AWideFolderOfTheUsersOwnIsMadePrivate) {
  const fs::path folder = scratch / "data" / "morvane";
  fs::create_directories(folder);
  // Sets 0777 outright, whatever the umask made of the new folder. A real folder that is too open
  // is tightened, whereas a link in its place is refused.
  fs::permissions(folder, fs::perms::all);
  ASSERT_TRUE(ensure_backup_dir(song));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(Backup, WithoutADataFolderTheTemporaryFolderIsUsed) {
  const tavrin::test::ScratchFolder scratch{"backup"};
  // The fallback to TMPDIR is reached with neither XDG_DATA_HOME nor HOME available, so both are
  // taken away first.
  const tavrin::test::ScopedEnvironment data{"XDG_DATA_HOME", std::nullopt};
  const tavrin::test::ScopedEnvironment home{"HOME", std::nullopt};
  const tavrin::test::ScopedEnvironment temporary{"TMPDIR", scratch.path().string()};
  EXPECT_EQ(backup_root(), scratch / "morvane");
}

using TextDocument = Document<TextFormat>;

class SavedDocument : public BackupFolder {
 protected:
  // This text exists in memory only, so a test that finds "one\n" in the song knows that the save
  // put it there.
  TextDocument document{Text{"one\n", std::nullopt}};

  void SetUp() override { document.path = song; }
};

TEST_F(SavedDocument, WithoutAPathNothingHappens) {
  TextDocument untitled(Text{"one\n", std::nullopt});
  const auto saved = untitled.save();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, SaveError::Kind::NoPath);
  EXPECT_EQ(saved.error().message(), "document has no path");
}

TEST_F(SavedDocument, TheFirstSaveWritesNoBackupAndTheSecondKeepsTheFirst) {
  // A save does not create the song's folder; without this line it would fail as in
  // AFailedWriteLeavesTheDocumentAndNoTemporaryFile.
  fs::create_directories(song.parent_path());
  document.content.lines = "first\n";
  document.modified = true;
  const auto first = document.save();
  ASSERT_TRUE(first);
  // The backup step looks at the disk before the new text is written. In the other order the first
  // save would find a file and report Kept.
  EXPECT_EQ(first->backup, Outcome::NoFile);
  EXPECT_FALSE(fs::exists(scratch / "data" / "morvane"));
  EXPECT_EQ(read_file(song), "first\n");
  EXPECT_FALSE(document.has_unsaved_changes());
  EXPECT_EQ(document.base_text, "first\n");
  // The edit went straight into content, so the save itself added the second entry: "one\n", then
  // "first\n".
  EXPECT_EQ(document.history.entries().size(), 2u);

  document.content.lines = "second\n";
  document.modified = true;
  const auto second = document.save();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->backup, Outcome::Kept);
  EXPECT_EQ(read_file(song), "second\n");
  EXPECT_EQ(read_file(backup_path(song, 1)), "first\n");
}

TEST_F(SavedDocument, ACleanDocumentIsWrittenAllTheSameAndMarkedSaved) {
  fs::create_directories(song.parent_path());
  // Only the history changes here; content stays "one\n". Stepping back puts the cursor on the
  // saved entry 0, and stepping forward leaves the marker behind at 0 with the cursor on 1.
  document.history.checkpoint(Text{"later\n", std::nullopt});
  document.history.step_back();
  ASSERT_TRUE(document.has_unsaved_changes() == false);
  document.history.step_forward();
  ASSERT_TRUE(document.has_unsaved_changes());
  ASSERT_TRUE(document.save());
  EXPECT_EQ(read_file(song), "one\n");
  EXPECT_EQ(document.history.saved(), document.history.cursor());
  // The save moved the marker to the cursor but added no entry, although the content "one\n"
  // differs from the current entry "later\n"; the modified flag was never set.
  EXPECT_EQ(document.history.entries().size(), 2u);
}

TEST_F(SavedDocument, AFailedWriteLeavesTheDocumentAndNoTemporaryFile) {
  // The folder of the file does not exist, so the write fails.
  document.content.lines = "edited\n";
  document.modified = true;
  const auto saved = document.save();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, SaveError::Kind::Write);
  EXPECT_EQ(saved.error().message(), "could not write file: No such file or directory");
  // Flag, base text and history are as before the attempt, so the edit still counts as unsaved and
  // the save can be tried again.
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(document.base_text, "one\n");
  EXPECT_EQ(document.history.entries().size(), 1u);
  EXPECT_FALSE(fs::exists(atomic_write_temporary(song)));
}

TEST_F(SavedDocument, AnUnsafeBackupFolderStopsTheBackupNotTheSave) {
  scratch.write("songs/theme.track", "on disk\n");
  fs::create_directories(scratch / "data");
  // The link makes the rotation refuse. That outcome travels inside the successful result, so a
  // caller has to look at the backup field to learn of it.
  fs::create_directory_symlink(scratch / "songs", scratch / "data" / "morvane");
  document.modified = true;
  const auto saved = document.save();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->backup, Outcome::Refused);
  EXPECT_EQ(read_file(song), "one\n");
}

TEST_F(SavedDocument, AFailedWriteGivesTheSystemsReason) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
  };
  // Each case puts one obstacle in the way of the write and names the system's text for the
  // resulting error.
  const std::vector<Case> cases = {
      {"a folder in the file's place", [&] { fs::create_directories(song); },
       "could not write file: Is a directory"},
      {"a folder in the temporary file's place",
       [&] {
         fs::create_directories(song.parent_path());
         // The inner folder keeps the temporary path from being empty, so a plain remove cannot
         // clear it out of the way.
         fs::create_directories(atomic_write_temporary(song) / "inside");
       },
       "could not write file: File exists"},
      {"a read-only folder",
       [&] {
         fs::create_directories(song.parent_path());
         // Read and execute without write: the folder can still be listed and entered, but no file
         // can be created in it.
         fs::permissions(song.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
       },
       "could not write file: Permission denied"},
  };
  for (const Case& c : cases) {
    // Starts each case without the previous obstacle; arrange builds the songs folder anew.
    fs::remove_all(scratch / "songs");
    c.arrange();
    // Root writes into a read-only folder all the same.
    if (c.name == "a read-only folder" && ::geteuid() == 0) continue;
    document.modified = true;
    const auto saved = document.save();
    ASSERT_FALSE(saved) << c.name;
    EXPECT_EQ(saved.error().message(), c.message) << c.name;
    // Gives the write permission back, without which an ordinary user could not delete what the
    // folder holds.
    fs::permissions(scratch / "songs", fs::perms::owner_all);
  }
}

// The limit applies to the whole process, so the save runs in a child; it ignores
// the signal of an oversized write as the program does, and reports the write's error.
TEST_F(SavedDocument, AFileSizeLimitGivesTheSystemsReason) {
  fs::create_directories(song.parent_path());
  document.content.lines = "longer than the limit\n";
  document.modified = true;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit. Returning instead would run the fixture's destructors and the
  // remaining tests a second time, in a copy of the process.
  if (child == 0) {
    // By default this signal ends the process; when it is ignored, the write fails with an error
    // that can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 4 bytes, against a text of 22. The limit concerns regular
    // files, so the longer message still passes through the pipe.
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto saved = document.save();
    const std::string message = saved ? "saved" : saved.error().message();
    (void)!::write(pipe_ends[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  // The parent has closed its own write end by now; a pipe reports its end only when no writer is
  // left, so the loop below would otherwise wait forever.
  std::string message;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(got));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // False if a signal ended the child, as an unhandled SIGXFSZ would.
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(message, "could not write file: File too large");
  EXPECT_FALSE(fs::exists(atomic_write_temporary(song)));
}

TEST_F(SavedDocument, ABackupThatFailsIsReportedWithItsReasonAndTheSaveGoesOn) {
  scratch.write("songs/theme.track", "on disk\n");
  // A folder stands where backup number 1 belongs. The backup folder itself is acceptable, so the
  // outcome is Failed with a system error rather than Refused.
  fs::create_directories(backup_path(song, 1));
  document.modified = true;
  const auto saved = document.save();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->backup, Outcome::Failed);
  // Comparing with std::errc goes through the portable error condition, so the code's own category
  // does not have to be the generic one.
  EXPECT_TRUE(saved->backup_error == std::errc::is_a_directory) << saved->backup_error.message();
  EXPECT_EQ(read_file(song), "one\n");
}

}  // namespace
}  // namespace morvane::backup
