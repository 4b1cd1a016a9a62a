/*
 * Checks the replacement of a file as a whole: content goes to a temporary file beside the target
 * and takes the target's place only at the commit. `write_atomic` is tried with whole texts, and
 * `AtomicFile` with pieces at chosen offsets, followed by `commit` or by dropping the object. The
 * piece tests build the expected bytes in a string alongside the file and compare the two at the
 * end. Other tests cover failures, leftovers under the temporary name, permissions and links.
 */
#include "morvane/write_atomic.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "tavrin_test/scratch_folder.hpp"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using tavrin::test::read_file;

// The suffix follows the full name instead of replacing the extension, and the folder stays the
// same, which keeps the rename within one file system. Comparing `native()` checks the exact
// characters.
TEST(WriteAtomic, TheTemporaryFileIsTheTargetWithNewAppended) {
  EXPECT_EQ(atomic_write_temporary("/songs/theme.track").native(), "/songs/theme.track.new");
  EXPECT_EQ(atomic_write_temporary("recent").native(), "recent.new");
}

TEST(WriteAtomic, CreatesAMissingFileAndLeavesNoTemporaryFile) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "song.track";
  ASSERT_TRUE(write_atomic(target, "# song\n"));
  EXPECT_EQ(read_file(target), "# song\n");
  EXPECT_FALSE(fs::exists(atomic_write_temporary(target)));
}

TEST(WriteAtomic, ReplacesTheContentAndKeepsThePermissions) {
  const tavrin::test::ScratchFolder scratch;
  // The old content is longer than the new, so bytes left over from it would show in the
  // comparison.
  const fs::path target = scratch.write("song.track", "a much longer old content\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(write_atomic(target, "new"));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteAtomic, WritesEmptyAndBinaryBytesExactly) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.write("data", "old");
  ASSERT_TRUE(write_atomic(target, ""));
  EXPECT_EQ(read_file(target), "");
  // The length is given because a string built from the literal alone would end at its first zero
  // byte.
  const std::string bytes("\0\xff\r\n", 4);
  ASSERT_TRUE(write_atomic(target, bytes));
  EXPECT_EQ(read_file(target), bytes);
}

// Pieces in a row, past the size the disk is started on at once, and pieces that
// go back and overwrite, as a header filled in at the end is.
TEST(WriteAtomic, PiecesWrittenAtAnyOffsetLandThereInTheCommittedFile) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "pieces.bin";
  auto file = AtomicFile::create(target);
  ASSERT_TRUE(file);
  std::string expected(8, 'h');
  ASSERT_TRUE(file->write_at(0, expected));
  for (int piece = 0; piece < 40; ++piece) {
    // Sizes run from 100,000 to 100,039 bytes, so the offsets drift away from round block borders,
    // and neighbouring pieces hold different letters, so a misplaced one is noticed.
    const std::string bytes(100'000 + piece, static_cast<char>('a' + piece % 26));
    ASSERT_TRUE(file->write_at(expected.size(), bytes));
    expected += bytes;
  }
  // Lands inside the eight leading bytes, which become "hhHEADhh"; nothing after them may move.
  ASSERT_TRUE(file->write_at(2, "HEAD"));
  expected.replace(2, 4, "HEAD");
  // Starts three bytes before the end, so it overwrites three bytes and adds one. `expected` is
  // changed only afterwards, because the offset is taken from its old size.
  ASSERT_TRUE(file->write_at(expected.size() - 3, "tail"));
  expected.replace(expected.size() - 3, 3, "tail");
  ASSERT_TRUE(file->commit());
  EXPECT_EQ(read_file(target), expected);
}

// Piece after piece of a file of many megabytes, which is flushed on a thread of
// its own as it grows while its pieces go on being written.
constexpr int large_file_pieces = 200;

// Length and letter both depend on the number: piece 0 is 65,536 times 'a', piece 1 is 65,543
// times 'b'. The 200 pieces come to 13,246,500 bytes.
std::string large_file_piece(int piece) { return std::string(65'536 + 7 * piece, static_cast<char>('a' + piece % 26)); }

// The whole large file, its header filled in at the end.
std::string write_large_file(AtomicFile& file) {
  std::string expected(16, 'h');
  // `EXPECT_TRUE` and not `ASSERT_TRUE`, which returns without a value and so cannot stand in a
  // function that gives back a string.
  EXPECT_TRUE(file.write_at(0, expected));
  for (int piece = 0; piece < large_file_pieces; ++piece) {
    const std::string bytes = large_file_piece(piece);
    EXPECT_TRUE(file.write_at(expected.size(), bytes));
    expected += bytes;
  }
  EXPECT_TRUE(file.write_at(4, "HEAD"));
  expected.replace(4, 4, "HEAD");
  return expected;
}

TEST(WriteAtomic, AFileFlushedAsItGrowsIsCommittedWhole) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.write("large.bin", "old");
  auto file = AtomicFile::create(target);
  ASSERT_TRUE(file);
  const std::string expected = write_large_file(*file);
  ASSERT_TRUE(file->commit());
  EXPECT_EQ(read_file(target), expected);
  EXPECT_FALSE(fs::exists(atomic_write_temporary(target)));
}

TEST(WriteAtomic, AFileFlushedAsItGrowsAndDroppedLeavesTheTargetAsItWas) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.write("large.bin", "old");
  {
    auto file = AtomicFile::create(target);
    ASSERT_TRUE(file);
    // The moved-to object does the writing, and neither it nor the emptied `file` is committed. At
    // the closing brace `moved` is destroyed first, then `file`, and after both the target must be
    // untouched and the temporary file gone.
    AtomicFile moved = std::move(*file);
    write_large_file(moved);
  }
  EXPECT_EQ(read_file(target), "old");
  EXPECT_FALSE(fs::exists(atomic_write_temporary(target)));
}

// More large files than are flushed as they grow at once, written side by side as
// the stems of a song are: those left to the flush before the rename land whole too.
TEST(WriteAtomic, LargeFilesWrittenSideBySideAreEachCommittedWhole) {
  const tavrin::test::ScratchFolder scratch;
  constexpr int files = 6;
  std::vector<AtomicFile> written;
  std::vector<std::string> expected(files);
  for (int f = 0; f < files; ++f) {
    auto file = AtomicFile::create(scratch.path() / ("stem" + std::to_string(f)));
    ASSERT_TRUE(file);
    // The vector may relocate the files it already holds as it grows, so an open file must survive
    // being moved.
    written.push_back(std::move(*file));
  }
  // The piece is the outer loop, so the six files grow together instead of one being finished
  // before the next begins.
  for (int piece = 0; piece < large_file_pieces; ++piece) {
    for (int f = 0; f < files; ++f) {
      // Shifted by the file's number, so the files differ in letters and lengths and a piece that
      // lands in the wrong one is noticed: file 0 begins with 'a', file 1 with 'b'.
      const std::string bytes = large_file_piece(piece + f);
      ASSERT_TRUE(written[f].write_at(expected[f].size(), bytes));
      expected[f] += bytes;
    }
  }
  for (int f = 0; f < files; ++f) {
    ASSERT_TRUE(written[f].commit());
    EXPECT_EQ(read_file(scratch.path() / ("stem" + std::to_string(f))), expected[f]) << f;
  }
}

TEST(WriteAtomic, AMissingFolderIsAnErrorAndLeavesNothing) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "missing" / "song.track";
  const auto written = write_atomic(target, "text");
  ASSERT_FALSE(written);
  // Compared with the portable condition, which an error code of the system category matches by
  // meaning. The check after it shows that the missing folder was not created either.
  EXPECT_EQ(written.error(), std::errc::no_such_file_or_directory);
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(WriteAtomic, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "folder";
  // A folder with something in it cannot be replaced by a file. Which error comes back is left
  // open here; what counts is that the folder and its content stay and no temporary file does.
  fs::create_directories(target / "inside");
  const auto written = write_atomic(target, "text");
  ASSERT_FALSE(written);
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_FALSE(fs::exists(atomic_write_temporary(target)));
}

TEST(WriteAtomic, AStaleTemporaryFileIsReplaced) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "song.track";
  // Longer than the new text, so writing over it without emptying it first would leave a tail
  // after "fresh".
  scratch.write("song.track.new", "left over from a crash, and longer");
  ASSERT_TRUE(write_atomic(target, "fresh"));
  EXPECT_EQ(read_file(target), "fresh");
  EXPECT_FALSE(fs::exists(atomic_write_temporary(target)));
}

TEST(WriteAtomic, NeverWritesThroughALinkUnderTheTemporaryName) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path other = scratch.write("other.txt", "keep me");
  const fs::path target = scratch.path() / "song.track";
  // Opening the temporary name through this link would overwrite other.txt, and renaming the link
  // itself would turn the target into a link; the checks below rule out both.
  fs::create_symlink(other, atomic_write_temporary(target));
  ASSERT_TRUE(write_atomic(target, "song"));
  EXPECT_EQ(read_file(other), "keep me");
  EXPECT_EQ(read_file(target), "song");
  EXPECT_FALSE(fs::is_symlink(target));
}

// Sets the process's umask for one test.
class ScopedUmask {
 public:
  // `umask` sets the new mask and returns the old one in the same call, which is what the
  // destructor puts back. The mask belongs to the whole process, so other threads are affected
  // while the object lives.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  // A copy would restore the mask a second time, at a moment of its own.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

TEST(WriteAtomic, ThePermissionsOfTheTargetHoldWhateverTheUmask) {
  const tavrin::test::ScratchFolder scratch;
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read}) {
    const fs::path target = scratch.write("song.track", "old");
    fs::permissions(target, mode);
    // Under this mask a file created with 0644 comes out as 0600, so the second mode holds only if
    // it is set explicitly. The mask is restored at the end of each round, before the next old
    // file is written.
    const ScopedUmask strict(077);
    ASSERT_TRUE(write_atomic(target, "new"));
    EXPECT_EQ(fs::status(target).permissions(), mode);
  }
}

TEST(WriteAtomic, ThePrivateModeIsTheTemporaryFilesFromItsCreation) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.write("song.track", "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // Another thread keeps reading the temporary file's mode while large texts are
  // written: it must never see a mode that lets others read.
  const std::string bytes(std::size_t{8} << 20, 'x');
  std::atomic<bool> seen_wide{false};
  std::atomic<bool> done{false};
  {
    std::jthread watcher([&] {
      const fs::path temporary = atomic_write_temporary(target);
      while (!done) {
        std::error_code error;
        const fs::perms perms = fs::status(temporary, error).permissions();
        // Between rounds the temporary file is missing and the call reports an error. Its
        // permissions are then unknown, a value with all these bits set, so without the check of
        // `error` a missing file would count as a wide one.
        if (!error && (perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
          seen_wide = true;
        }
      }
    });
    for (int round = 0; round < 5; ++round) {
      ASSERT_TRUE(write_atomic(target, bytes));
    }
    // Set before the closing brace, where the destructor of `std::jthread` waits for the watcher
    // to end; after that `seen_wide` no longer changes.
    done = true;
  }
  EXPECT_FALSE(seen_wide);
}

TEST(WriteAtomic, SavingThroughALinkUpdatesTheFileItNamesAndKeepsTheLink) {
  const tavrin::test::ScratchFolder scratch;
  // The file lies in another folder than the link, so the two temporary names checked at the end
  // are different paths.
  const fs::path real = scratch.write("real/song.track", "old");
  const fs::path link = scratch.path() / "link.track";
  fs::create_symlink(real, link);
  ASSERT_TRUE(write_atomic(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(real), "new");
  EXPECT_EQ(read_file(link), "new");
  EXPECT_FALSE(fs::exists(atomic_write_temporary(real)));
  EXPECT_FALSE(fs::exists(atomic_write_temporary(link)));
}

}  // namespace
}  // namespace morvane
