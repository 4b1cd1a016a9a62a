/*
 * Checks three-way merging of song text, first on plain strings through Track::merge and then
 * through tabs that share one text in a document store. The string tests start from one base text
 * and derive each side by replacing a line, so the expected result can be derived the same way.
 * The fixture writes that base to disk, and open_song loads it and attaches the model to the
 * shared handle. From there a change goes from a model to the handle by publishing, and from the
 * disk to the model by merging.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "morvane/shared.hpp"
#include "morvane/store.hpp"
#include "morvane/write_atomic.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/format.hpp"

namespace tavrin::format {
namespace {

namespace fs = std::filesystem;

// A song and two sounds, each far enough from the others for a line merge to keep
// changes to them apart, in the form the model writes them.
const std::string base =
    "# Songs\n\n## theme\n@tempo 120\n\n# Sounds\n\n## bell\nsine 1\n\n## pad\nsaw 1\n";

// Replaces only the first occurrence. The text must contain `from`: otherwise find returns npos
// and replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(FormatTrackMerge, CombinesChangesToDifferentItems) {
  const std::string ours = replaced(base, "sine 1", "saw 1");
  const std::string theirs = replaced(base, "@tempo 120", "@tempo 90");
  const auto merged = Track::merge(base, ours, theirs, std::nullopt);
  ASSERT_TRUE(merged);
  // Our text with their tempo put in is exactly both changes together, so neither side was
  // dropped.
  EXPECT_EQ(Track::store(*merged), replaced(ours, "@tempo 120", "@tempo 90"));
  EXPECT_EQ(merged->bpm, 90.0f);
}

TEST(FormatTrackMerge, CollidingChangesOrAMergeThatDoesNotParseGiveNothing) {
  const std::string ours = replaced(base, "@tempo 120", "@tempo 100");
  const std::string theirs = replaced(base, "@tempo 120", "@tempo 90");
  EXPECT_FALSE(Track::merge(base, ours, theirs, std::nullopt));
  // Only one side differs here, so nothing collides. The refusal comes from the bytes: 0xC3 opens
  // a two-byte sequence and "(" cannot continue it.
  EXPECT_FALSE(Track::merge(base, base, base + "\n\xc3(", std::nullopt));
  // Three equal texts merge, which shows that the refusals come from the changes and not from the
  // base.
  EXPECT_TRUE(Track::merge(base, base, base, std::nullopt));
  // The merge itself succeeds, but leaves a directive outside any song.
  EXPECT_FALSE(Track::merge(base, "@tempo 120\n" + base, base, std::nullopt));
}

TEST(FormatTrackMerge, ImportsOfTheMergedTextResolveBesideThePath) {
  test::ScratchFolder folder("format-merge");
  std::ofstream(folder / "lib.track") << "# Sounds\n\n## lib\nsine 1\n";
  const std::string theirs = "@import lib.track\n\n" + base;
  const auto merged = Track::merge(base, base, theirs, folder / "song.track");
  ASSERT_TRUE(merged);
  EXPECT_TRUE(merged->sounds.contains("lib"));
  // Without a path the merge still succeeds. Only the imported sound is absent.
  EXPECT_FALSE(Track::merge(base, base, theirs, std::nullopt)->sounds.contains("lib"));
}

using SongView = morvane::shared::SharedDocument<Track>;

// A song file on disk and the store of the tabs that open it.
class SongFile : public ::testing::Test {
 protected:
  // The members below are initialised before this body runs, and the temporary stream closes at
  // the end of the statement, so the text is on disk before a test opens it.
  SongFile() { std::ofstream(file) << base; }

  // A tab of the file: its model loaded from disk, attached to the file's shared text.
  SongView open_song() {
    auto content = Track::load(test::read_file(file), file);
    EXPECT_TRUE(content) << content.error().message();
    SongView view(morvane::Document<Track>(std::move(*content)));
    view.attach(store.open(file, Track::store(view.document.content)));
    return view;
  }

  // The folder must stay declared before the file, whose path is built from it.
  test::ScratchFolder folder{"format-documents"};
  fs::path file = folder / "song.track";
  morvane::store::DocumentStore store;
};

TEST_F(SongFile, TwoTabsOfOneSongShareEditsThroughTheirHandle) {
  SongView first = open_song();
  SongView second = open_song();
  // Opening the same path a second time does not count as a new version.
  EXPECT_EQ(first.handle()->version(), 1u);

  first.document.content.bpm = 140.0f;
  first.publish_changes();
  EXPECT_EQ(first.handle()->read(), replaced(base, "@tempo 120", "@tempo 140"));
  // The second tab keeps its old model until it takes the new version itself.
  EXPECT_FALSE(second.in_step());
  ASSERT_TRUE(second.take_handle_version());
  EXPECT_EQ(second.document.content.bpm, 140.0f);
  // A version taken from the shared text is not an unsaved edit of the tab that took it.
  EXPECT_FALSE(second.document.has_unsaved_changes());
}

TEST_F(SongFile, AnEditedSongMergesAChangeMadeOnDisk) {
  SongView view = open_song();
  view.document.content.bpm = 100.0f;
  view.publish_changes();
  ASSERT_TRUE(morvane::write_atomic(file, replaced(base, "sine 1", "saw 1")));
  // Merging inside edit also carries the result to the shared text, which is compared with the
  // model below.
  ASSERT_TRUE(view.edit([](morvane::Document<Track>& document) { return document.merge_disk(); }));
  EXPECT_EQ(view.document.content.bpm, 100.0f);
  EXPECT_EQ(Track::store(view.document.content),
            replaced(replaced(base, "sine 1", "saw 1"), "@tempo 120", "@tempo 100"));
  EXPECT_EQ(view.handle()->read(), Track::store(view.document.content));
  EXPECT_TRUE(view.document.has_unsaved_changes());

  // The tempo is now 120 in the text last merged from disk, 100 in the model and 60 on disk. The
  // two changes collide, so the merge is refused and the model keeps 100.
  ASSERT_TRUE(morvane::write_atomic(file, replaced(base, "@tempo 120", "@tempo 60")));
  EXPECT_FALSE(view.document.merge_disk());
  EXPECT_EQ(view.document.content.bpm, 100.0f);
}

}  // namespace
}  // namespace tavrin::format
