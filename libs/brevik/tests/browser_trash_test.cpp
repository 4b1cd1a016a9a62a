#include <gtest/gtest.h>

#include <filesystem>

#include "brevik/browser/trash.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace brevik::browser {
namespace {

namespace fs = std::filesystem;

TEST(BrowserTrash, MovesIntoTheXdgTrashWithARecordOfWhereItCameFrom) {
  const tavrin::test::ScratchFolder root("browser-trash");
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
  EXPECT_NE(record.find("[Trash Info]\nPath=" + (root / "music/old%20song.track").native() + "\n"),
            std::string::npos);
  EXPECT_NE(record.find("DeletionDate="), std::string::npos);
  // A second file of the same name gets a name of its own in the trash.
  const auto second = move_to_trash(root / "music/again/old song.track", roots, {});
  ASSERT_TRUE(second);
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
      EXPECT_FALSE(move_to_trash(c.path, roots, open)) << c.path;
    } else {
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
  EXPECT_EQ(files_to_remove(root / "songs"), 4u);  // the link counts as one, not followed
  EXPECT_EQ(delete_question(root / "one.track"), "Move one.track to the trash?");
  EXPECT_EQ(delete_question(root / "songs"), "Move the folder songs and the 4 files in it to the trash?");
  EXPECT_EQ(delete_question(root / "empty"), "Move the empty folder empty to the trash?");
}

}  // namespace
}  // namespace brevik::browser
