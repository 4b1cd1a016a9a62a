/*
 * Runs the recent-files list against a real folder on disk. The fixture points XDG_DATA_HOME into
 * a scratch folder, so remember and store write the list file there, while stored reads every kept
 * entry back and recent leaves out files that no longer exist. Tests either go through remember
 * and store or put raw bytes into the list file to exercise the reader alone. The first test needs
 * no fixture: it checks how the data folder is derived from the environment.
 */
#include "morvane/recent.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "morvane/local_data_folder.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace morvane::recent {
namespace {

namespace fs = std::filesystem;
using tavrin::test::read_file;
using Paths = std::vector<fs::path>;

constexpr const char* app = "tavrin";

// A data folder of its own, songs to remember and a current folder among them.
class RecentFiles : public ::testing::Test {
 protected:
  // Nothing in the fixture creates this folder, so a test can take its existence as proof that the
  // code under test wrote something.
  fs::path data() const { return scratch_.path() / "data"; }
  fs::path list() const { return data() / app / "recent"; }
  // Writes a real file, because recent offers only paths that exist.
  fs::path song(const std::string& name) const {
    return scratch_.write(fs::path("songs") / name, "# song\n");
  }
  // Goes around store, so a test can hand the reader bytes that store itself would leave out.
  void write_list(std::string_view text) const {
    fs::create_directories(list().parent_path());
    scratch_.write(list().lexically_relative(scratch_.path()), text);
  }

  // Must stay declared before data_home_, whose initializer calls data() and so needs the folder's
  // path. Destruction runs the other way: the variable is restored first, then the folder goes.
  tavrin::test::ScratchFolder scratch_;
  tavrin::test::ScopedEnvironment data_home_{"XDG_DATA_HOME", data().native()};
};

TEST(LocalDataFolder, FollowsTheXdgRules) {
  struct Case {
    std::optional<std::string> data_home;
    std::optional<std::string> home;
    std::optional<fs::path> expected;
  };
  // An absolute XDG_DATA_HOME wins. A relative, empty or unset one falls back to .local/share
  // under HOME, and with HOME unset or empty too there is no data folder at all.
  for (const Case& test : {
           Case{"/x/data", "/home/u", fs::path("/x/data")},
           Case{"relative/data", "/home/u", fs::path("/home/u/.local/share")},
           Case{"", "/home/u", fs::path("/home/u/.local/share")},
           Case{std::nullopt, "/home/u", fs::path("/home/u/.local/share")},
           Case{std::nullopt, std::nullopt, std::nullopt},
           Case{std::nullopt, "", std::nullopt},
       }) {
    const tavrin::test::ScopedEnvironment data_home("XDG_DATA_HOME", test.data_home);
    const tavrin::test::ScopedEnvironment home("HOME", test.home);
    EXPECT_EQ(local_data_folder(), test.expected)
        << test.data_home.value_or("(unset)") << " " << test.home.value_or("(unset)");
  }
}

TEST_F(RecentFiles, TheListFileIsRecentInTheApplicationsDataFolder) {
  EXPECT_EQ(list_file(app), data() / "tavrin" / "recent");
  EXPECT_EQ(list_file("other"), data() / "other" / "recent");
}

TEST_F(RecentFiles, ThereIsNoListFileWithoutAnAbsoluteDataFolder) {
  // A relative HOME would be resolved against the current folder. Moving into the scratch folder
  // makes a wrongly created relative-home appear where the last check looks for it.
  const tavrin::test::ScopedCurrentFolder inside(scratch_.path());
  const tavrin::test::ScopedEnvironment data_home("XDG_DATA_HOME", std::nullopt);
  for (const std::optional<std::string>& home :
       {std::optional<std::string>(), std::optional<std::string>("relative-home")}) {
    const tavrin::test::ScopedEnvironment home_variable("HOME", home);
    EXPECT_EQ(list_file(app), std::nullopt);
    remember(app, song("a.track"));
    EXPECT_TRUE(stored(app).empty());
  }
  EXPECT_FALSE(fs::exists(scratch_.path() / "relative-home"));
}

TEST_F(RecentFiles, AnApplicationNameThatLeavesItsFolderHasNoListFile) {
  // Each of these would put the list somewhere other than a direct subfolder of the data folder:
  // "" and "." name the data folder itself, ".." and "../escape" climb out of it, and "a/b" goes
  // one level too deep.
  for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
    EXPECT_EQ(list_file(name), std::nullopt) << name;
    store(name, Paths{song("a.track")});
  }
  EXPECT_FALSE(fs::exists(data()));
}

TEST_F(RecentFiles, RememberPutsTheNewestFirstAndCreatesTheFolders) {
  const fs::path first = song("first.track");
  const fs::path second = song("second.track");
  remember(app, first);
  remember(app, second);
  // Entries are joined by a line feed, with none after the last one.
  EXPECT_EQ(read_file(list()), second.native() + "\n" + first.native());
  EXPECT_EQ(stored(app), (Paths{second, first}));
  EXPECT_EQ(recent(app), (Paths{second, first}));
}

TEST_F(RecentFiles, RememberingAKnownFileMovesItToTheFrontWithoutRepeatingIt) {
  const fs::path first = song("first.track");
  const fs::path second = song("second.track");
  const fs::path third = song("third.track");
  for (const fs::path& path : {first, second, third}) {
    remember(app, path);
  }
  const tavrin::test::ScopedCurrentFolder inside(scratch_.path() / "songs");
  // No folder named missing exists, yet the path still comes to songs/first.track and matches the
  // known entry. The list goes from third, second, first to first, third, second.
  remember(app, "./missing/.././first.track");
  EXPECT_EQ(stored(app), (Paths{first, third, second}));
  remember(app, scratch_.path() / "songs" / "." / "third.track");
  EXPECT_EQ(stored(app), (Paths{third, first, second}));
}

TEST_F(RecentFiles, AnEmptyPathIsNotRemembered) {
  const fs::path first = song("first.track");
  remember(app, first);
  remember(app, "");
  EXPECT_EQ(read_file(list()), first.native());
}

TEST_F(RecentFiles, KeepsTheTwentyNewest) {
  Paths songs;
  // 21 files against a limit of 20: song0, the oldest, drops out, which leaves song20 in front and
  // song1 at the end.
  for (int index = 0; index < 21; ++index) {
    songs.push_back(song("song" + std::to_string(index) + ".track"));
    remember(app, songs.back());
  }
  const Paths list = stored(app);
  // Fatal on purpose, since front and back below need a list that is not empty.
  ASSERT_EQ(list.size(), max_entries);
  EXPECT_EQ(list.front(), songs[20]);
  EXPECT_EQ(list.back(), songs[1]);
}

TEST_F(RecentFiles, ReadingKeepsOnlyAbsolutePathsAndAcceptsBothLineEnds) {
  // Of the six lines, the empty one, the relative one and the one of blanks are dropped. The
  // carriage returns are taken off, and the last entry counts although no line end follows it.
  write_list("/songs/a.track\r\n\nrelative/b.track\n  \n/songs/c.track\r\n/songs/d.track");
  EXPECT_EQ(stored(app), (Paths{"/songs/a.track", "/songs/c.track", "/songs/d.track"}));
}

TEST_F(RecentFiles, ReadingSkipsLinesThatAreNotUtf8) {
  // The byte 0xff occurs nowhere in valid UTF-8. Only its own line is lost; the entries around it
  // survive.
  write_list("/songs/a.track\n/songs/\xff.track\n/songs/c.track");
  EXPECT_EQ(stored(app), (Paths{"/songs/a.track", "/songs/c.track"}));
}

TEST_F(RecentFiles, ALongerListFileIsReadOnlyAsFarAsTheEntriesItKeeps) {
  std::string text;
  Paths expected;
  // Builds about 1.9 MB of valid entries, of which the first 20 are expected back in file order.
  for (int index = 0; index < 100000; ++index) {
    const std::string entry = "/songs/" + std::to_string(index) + ".track";
    if (expected.size() < max_entries) expected.emplace_back(entry);
    text += entry + "\n";
  }
  write_list(text);
  EXPECT_EQ(stored(app), expected);
}

TEST_F(RecentFiles, AnEntryCutOffWhereReadingStopsIsLeftOut) {
  // Lines longer than any path fill the part that is read before the kept entries do.
  std::string text;
  // 30 lines of 8002 bytes each, about 240 kB, so fewer than 20 whole entries fit into the part
  // that is read.
  for (int index = 0; index < 30; ++index) text += "/" + std::string(8000, static_cast<char>('a' + index % 26)) + "\n";
  write_list(text);
  const Paths list = stored(app);
  ASSERT_FALSE(list.empty());
  // Fewer entries than the limit shows that the amount read, not the number of entries, ended the
  // list.
  ASSERT_LT(list.size(), max_entries);
  for (std::size_t index = 0; index < list.size(); ++index) {
    // A slash and 8000 letters. An entry cut off in the middle would be shorter.
    EXPECT_EQ(list[index].native().size(), 8001u) << index;
  }
}

TEST_F(RecentFiles, DeletedFilesAreNotOfferedButStayInTheFile) {
  const fs::path kept = song("kept.track");
  const fs::path deleted = song("deleted.track");
  remember(app, kept);
  remember(app, deleted);
  fs::remove(deleted);
  EXPECT_EQ(recent(app), (Paths{kept}));
  EXPECT_EQ(stored(app), (Paths{deleted, kept}));
  const fs::path next = song("next.track");
  remember(app, next);
  // remember builds on the stored list and not on the filtered one, so an entry whose file is gone
  // for the moment is not lost by the next save.
  EXPECT_EQ(stored(app), (Paths{next, deleted, kept}));
}

TEST_F(RecentFiles, StoreLeavesOutPathsThatWouldNotReadBack) {
  // 0xfe is not UTF-8, an inner line feed would read back as two lines, and a carriage return at
  // the end would be taken for part of the line end.
  store(app, Paths{"/songs/a.track", fs::path("/songs/\xfe.track"), "/songs/two\nlines.track",
                   "/songs/carriage\r", "/songs/b.track"});
  EXPECT_EQ(read_file(list()), "/songs/a.track\n/songs/b.track");
  store(app, Paths{});
  EXPECT_EQ(read_file(list()), "");
  EXPECT_TRUE(stored(app).empty());
}

TEST_F(RecentFiles, AnUnreadableOrUnwritableListIsSilentlyEmpty) {
  // A folder in the place of the list file makes both reading and writing fail, whatever rights
  // the test runs with.
  fs::create_directories(list());
  EXPECT_TRUE(stored(app).empty());
  remember(app, song("a.track"));
  EXPECT_TRUE(fs::is_directory(list()));
  EXPECT_TRUE(stored(app).empty());
}

TEST_F(RecentFiles, WithoutAListFileNothingIsStoredOrRead) {
  EXPECT_TRUE(stored(app).empty());
  EXPECT_TRUE(recent(app).empty());
  // Asking for the list must not create it.
  EXPECT_FALSE(fs::exists(list()));
}

}  // namespace
}  // namespace morvane::recent
