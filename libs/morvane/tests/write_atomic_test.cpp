#include "morvane/write_atomic.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tavrin_test/scratch_folder.hpp"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using tavrin::test::read_file;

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
  const std::string bytes("\0\xff\r\n", 4);
  ASSERT_TRUE(write_atomic(target, bytes));
  EXPECT_EQ(read_file(target), bytes);
}

TEST(WriteAtomic, AMissingFolderIsAnErrorAndLeavesNothing) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "missing" / "song.track";
  const auto written = write_atomic(target, "text");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), std::errc::no_such_file_or_directory);
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(WriteAtomic, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "folder";
  fs::create_directories(target / "inside");
  const auto written = write_atomic(target, "text");
  ASSERT_FALSE(written);
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_FALSE(fs::exists(atomic_write_temporary(target)));
}

TEST(WriteAtomic, AStaleTemporaryFileIsReplaced) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.path() / "song.track";
  scratch.write("song.track.new", "left over from a crash, and longer");
  ASSERT_TRUE(write_atomic(target, "fresh"));
  EXPECT_EQ(read_file(target), "fresh");
  EXPECT_FALSE(fs::exists(atomic_write_temporary(target)));
}

TEST(WriteAtomic, NeverWritesThroughALinkUnderTheTemporaryName) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path other = scratch.write("other.txt", "keep me");
  const fs::path target = scratch.path() / "song.track";
  fs::create_symlink(other, atomic_write_temporary(target));
  ASSERT_TRUE(write_atomic(target, "song"));
  EXPECT_EQ(read_file(other), "keep me");
  EXPECT_EQ(read_file(target), "song");
  EXPECT_FALSE(fs::is_symlink(target));
}

}  // namespace
}  // namespace morvane
