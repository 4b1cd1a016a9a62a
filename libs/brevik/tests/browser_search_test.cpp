/*
 * Searches real folder trees by file name, first through direct calls and then through the worker.
 * The direct tests settle which names match, how links and repeated roots are handled, and how the
 * bounds cut a search short. The worker test starts a search and polls until its result arrives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "brevik/browser/search.hpp"
#include "tavrin_test/numbered.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace brevik::browser {
namespace {

namespace fs = std::filesystem;

TEST(BrowserSearch, MatchesAnyCaseAnywhereInTheNameSortedByName) {
  const tavrin::test::ScratchFolder root("browser-search");
  root.write("a/BassLine.track", "");
  root.write("b/deep/mybass.track", "");
  root.write("drums.track", "");
  root.write("target/bass.track", "");
  root.write("x/.hidden/bass.track", "");
  root.write("c/target/bass.track", "");
  // Ignored and hidden folders are skipped at every depth, so three of the files named bass are
  // not found.
  const SearchResult result = search_files({root.path()}, "bass", {});
  std::vector<fs::path> expected = {root / "a/BassLine.track", root / "b/deep/mybass.track"};
  EXPECT_EQ(result.hits, expected);
  EXPECT_FALSE(result.truncated);
}

TEST(BrowserSearch, LinkLoopsGiveOneHitPerFileAndLinksToFoldersAreNotWalked) {
  const tavrin::test::ScratchFolder root("browser-search-loop");
  root.write("songs/one.track", "");
  root.write("songs/inner/two.track", "");
  fs::create_directory_symlink(root.path(), root / "songs/inner/up");
  fs::create_directory_symlink(root / "songs", root / "songs/again");
  fs::create_symlink(root / "songs/one.track", root / "songs/link.track");
  const SearchResult result = search_files({root.path(), root / "songs"}, ".track", {});
  // The second root is reached through the first already: visited once.
  const std::vector<fs::path> expected = {root / "songs/link.track", root / "songs/one.track",
                                          root / "songs/inner/two.track"};
  // Hits are ordered by file name, not by path, which would put songs/inner first. A link to a
  // file is a hit of its own.
  EXPECT_EQ(result.hits, expected);
}

TEST(BrowserSearch, StopsAtItsBound) {
  const tavrin::test::ScratchFolder root("browser-search-bound");
  for (int i = 0; i < 20; ++i) root.write(tavrin::test::numbered("f", i) + "/song.track", "");
  const SearchResult by_hits = search_files({root.path()}, "song", {.folders = 1000, .hits = 5});
  EXPECT_EQ(by_hits.hits.size(), 5u);
  EXPECT_TRUE(by_hits.truncated);
  // The root counts as one of the three folders, which leaves at most two that hold a song.
  const SearchResult by_folders = search_files({root.path()}, "song", {.folders = 3, .hits = 1000});
  EXPECT_LE(by_folders.hits.size(), 2u);
  EXPECT_TRUE(by_folders.truncated);
}

TEST(BrowserSearch, LabelsAreRelativeToTheRootOrItsParent) {
  const std::vector<fs::path> one = {"/music/songs"};
  const std::vector<fs::path> two = {"/music/songs", "/other/libs"};
  // With one root the label starts below it; with several it begins with the root's name, and a
  // path outside them shows its file name.
  EXPECT_EQ(search_label(one, "/music/songs/a/b.track"), "a/b.track");
  EXPECT_EQ(search_label(two, "/other/libs/x.track"), "libs/x.track");
  EXPECT_EQ(search_label(two, "/elsewhere/y.track"), "y.track");
}

TEST(BrowserSearch, TheWorkerReportsThroughPolls) {
  const tavrin::test::ScratchFolder root("browser-search-worker");
  root.write("one.track", "");
  SearchWorker worker;
  EXPECT_FALSE(worker.poll());
  worker.start({root.path()}, "  ONE ");
  EXPECT_EQ(worker.query(), "  ONE ");
  std::optional<SearchResult> result;
  // The result is kept inside the condition because the poll that delivers it also uses it up.
  EXPECT_TRUE(tavrin::test::eventually([&] { return (result = worker.poll()).has_value(); }));
  // Matching ignores the outer spaces and the case, but the query is reported as it was typed.
  EXPECT_EQ(result->query, "  ONE ");
  EXPECT_EQ(result->hits, std::vector<fs::path>{root / "one.track"});
  EXPECT_FALSE(worker.poll());
}

}  // namespace
}  // namespace brevik::browser
