/*
 * Checks that normalised_absolute makes a path absolute and folds "." and ".." by text alone,
 * without asking the file system. The tests for relative paths move the current folder into a
 * scratch folder, so the expected results are known.
 */
#include "morvane/normalised_absolute.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace morvane {
namespace {

namespace fs = std::filesystem;

TEST(NormalisedAbsolute, FoldsAbsolutePathsLexically) {
  struct Case {
    const char* given;
    const char* expected;
  };
  for (const Case& test : {
           Case{"/a/b/c", "/a/b/c"},
           Case{"/a/./b/../c", "/a/c"},
           Case{"/a/b/../../c", "/c"},
           Case{"/a//b/", "/a/b"},
           Case{"/./a/.", "/a"},
           Case{"/..", "/"},
           Case{"/../../a", "/a"},
           Case{"/a/b/..", "/a"},
           Case{"/a/missing/../song.track", "/a/song.track"},
       }) {
    // Compares the characters, because comparing two paths goes by their elements and would let a
    // doubled slash pass.
    EXPECT_EQ(normalised_absolute(test.given).native(), test.expected) << test.given;
  }
}

// An empty path is not taken to mean the current folder, as "." is.
TEST(NormalisedAbsolute, EmptyStaysEmpty) { EXPECT_TRUE(normalised_absolute("").empty()); }

TEST(NormalisedAbsolute, MakesRelativePathsAbsoluteAgainstTheCurrentFolder) {
  const tavrin::test::ScratchFolder scratch;
  fs::create_directories(scratch.path() / "songs" / "old");
  // The folder has to exist before it can be entered, so it is created first.
  const tavrin::test::ScopedCurrentFolder inside(scratch.path() / "songs");
  EXPECT_EQ(normalised_absolute("old/../theme.track"), scratch.path() / "songs" / "theme.track");
  // No "x" exists, which does not matter for folding, and no trailing slash is left where it was
  // removed.
  EXPECT_EQ(normalised_absolute("./old/./x/.."), scratch.path() / "songs" / "old");
  EXPECT_EQ(normalised_absolute("../theme.track"), scratch.path() / "theme.track");
  EXPECT_EQ(normalised_absolute("."), scratch.path() / "songs");
}

TEST(NormalisedAbsolute, DoesNotFollowSymbolicLinks) {
  const tavrin::test::ScratchFolder scratch;
  fs::create_directories(scratch.path() / "real" / "inner");
  fs::create_directory_symlink(scratch.path() / "real" / "inner", scratch.path() / "link");
  // Through the link ".." would reach "real"; lexically it is the scratch folder.
  EXPECT_EQ(normalised_absolute(scratch.path() / "link" / ".." / "song.track"),
            scratch.path() / "song.track");
}

}  // namespace
}  // namespace morvane
