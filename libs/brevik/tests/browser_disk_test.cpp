/*
 * Checks the browser's disk functions against real scratch folders: listing a folder, making
 * labels, creating under a free name and moving. One rule runs through creation and moving: a name
 * that is already taken is left as it is, even when it is a link that leads nowhere. Failures come
 * back as an empty or false result, which the tests check together with what is left on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "brevik/browser/disk.hpp"
#include "brevik/browser/listing.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace brevik::browser {
namespace {

namespace fs = std::filesystem;

TEST(BrowserListing, FoldersComeFirstThenNamesInCodePointOrderWithoutHiddenNames) {
  const tavrin::test::ScratchFolder root("browser-listing");
  root.write("b.track", "");
  root.write("B.track", "");
  root.write("a", "");
  root.write(".hidden", "");
  root.write("zeta/x", "");
  root.write("Alpha/x", "");
  root.write(".secret/x", "");
  fs::create_directory_symlink(root / "zeta", root / "link-to-zeta");
  std::vector<std::string> names;
  std::vector<bool> folders;
  for (const Listed& entry : list_folder(root.path())) {
    names.push_back(entry.path.filename().native());
    folders.push_back(entry.folder);
  }
  // Code point order puts capitals first, so "B.track" (66) comes before "a" (97).
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "zeta", "B.track", "a", "b.track", "link-to-zeta"}));
  // The link sorts among the files but leads to a folder.
  EXPECT_EQ(folders, (std::vector<bool>{true, true, false, false, false, true}));
  // A folder that cannot be found lists as empty instead of raising an error.
  EXPECT_TRUE(list_folder(root / "missing").empty());
}

TEST(BrowserListing, IgnoredNamesAndLabels) {
  EXPECT_TRUE(is_ignored("/music/target"));
  EXPECT_TRUE(is_ignored("/music/.git"));
  // The whole name has to match: "targets" and "x.target" merely contain the ignored word.
  EXPECT_FALSE(is_ignored("/music/targets"));
  EXPECT_FALSE(is_ignored("/music/x.target"));
  EXPECT_EQ(label_of("/music/song.track"), "song.track");
  // The root path has no file name, so the label falls back to the path itself.
  EXPECT_EQ(label_of("/"), "/");
  // The byte ff is not valid UTF-8 and is shown as the replacement character U+FFFD, encoded as ef
  // bf bd.
  EXPECT_EQ(label_of(fs::path("/music/bad\xff.track")), "bad\xef\xbf\xbd.track");
}

TEST(BrowserCreate, TakesTheFirstFreeDefaultName) {
  const tavrin::test::ScratchFolder root("browser-create");
  root.write("New file", "");
  root.write("New file 2", "keep");
  const auto made = create_free(root.path(), "New file", false);
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, root / "New file 3");
  EXPECT_TRUE(fs::is_regular_file(*made));
  EXPECT_EQ(tavrin::test::read_file(root / "New file 2"), "keep");
  const auto folder = create_free(root.path(), "New folder", true);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(fs::is_directory(root / "New folder"));
}

TEST(BrowserCreate, EveryNameTakenCreatesNothing) {
  const tavrin::test::ScratchFolder root("browser-create-full");
  root.write("New file", "");
  // With the plain name this takes 99 names. Creation gives up there and does not go on to 100.
  for (int number = 2; number <= 99; ++number) root.write("New file " + std::to_string(number), "");
  EXPECT_FALSE(create_free(root.path(), "New file", false));
  EXPECT_FALSE(fs::exists(root / "New file 100"));
}

TEST(BrowserCreate, NothingIsCreatedThroughADanglingLink) {
  const tavrin::test::ScratchFolder root("browser-create-link");
  const tavrin::test::ScratchFolder elsewhere("browser-create-elsewhere");
  // The link's target does not exist, so a check that follows links would find the name free, and
  // creating it would put a file in the other folder.
  fs::create_symlink(elsewhere / "planted", root / "New file");
  const auto made = create_free(root.path(), "New file", false);
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, root / "New file 2");
  EXPECT_FALSE(fs::exists(elsewhere / "planted"));
  EXPECT_TRUE(fs::is_symlink(root / "New file"));
}

TEST(BrowserRelocate, MovesButNeverReplaces) {
  const tavrin::test::ScratchFolder root("browser-relocate");
  root.write("a.track", "a");
  root.write("b.track", "b");
  root.write("songs/keep", "");
  fs::create_symlink(root / "nowhere", root / "dangling");
  struct Case {
    fs::path from;
    fs::path to;
    bool moved;
  };
  // The refused moves are a file onto itself, the same under another spelling, onto a file, onto a
  // dangling link, from a missing source, and a folder into itself. The one that succeeds comes
  // last because it takes a.track away from the others.
  const Case cases[] = {
      {root / "a.track", root / "a.track", false},
      {root / "a.track", root / "./a.track", false},
      {root / "a.track", root / "b.track", false},
      {root / "a.track", root / "dangling", false},
      {root / "missing", root / "c.track", false},
      {root / "songs", root / "songs/keep/inside", false},
      {root / "a.track", root / "songs/a.track", true},
  };
  for (const Case& c : cases) EXPECT_EQ(relocate(c.from, c.to), c.moved) << c.from << " -> " << c.to;
  EXPECT_EQ(tavrin::test::read_file(root / "b.track"), "b");
  struct stat info {};
  EXPECT_EQ(::stat((root / "songs/a.track").c_str(), &info), 0);
  EXPECT_NE(::stat((root / "a.track").c_str(), &info), 0);
}

}  // namespace
}  // namespace brevik::browser
