/*
 * Checks the two small files kept for the user: options in the configuration folder and the last
 * caret position in the state folder. Both locations come from environment variables, which the
 * tests point at a scratch folder or remove. Reading tolerates bad content by falling back to
 * defaults or to no position, while writing reports an error when there is no folder.
 */
#include "kestrune/options.hpp"
#include "kestrune/positions.hpp"

#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>

namespace {

using kestrune::options::Options;
namespace positions = kestrune::positions;
using tavrin::test::ScopedEnvironment;
using tavrin::test::ScratchFolder;

class UserFilesTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two variables below are initialised from its path, and members
  // are constructed in the order of declaration.
  ScratchFolder folder{"kestrune-files"};
  ScopedEnvironment config{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
  ScopedEnvironment state{"XDG_STATE_HOME", (folder.path() / "state").string()};

  Options load_from(std::string_view text) {
    folder.write("config/kestrune/options.conf", text);
    return Options::load();
  }
};

TEST_F(UserFilesTest, OptionsRoundTripThroughTheirFile) {
  // No file exists yet, and that gives the defaults.
  EXPECT_EQ(Options::load(), Options{});
  std::ostringstream shown;
  shown << Options{};
  EXPECT_EQ(shown.str(), "wrap true\ntab-width 4\n");
  ASSERT_TRUE(Options::save(Options{.tab_width = 8, .wrap = false}));
  EXPECT_EQ(tavrin::test::read_file(folder / "config/kestrune/options.conf"), "wrap false\ntab-width 8\n");
  EXPECT_EQ(Options::load(), (Options{.tab_width = 8, .wrap = false}));
  EXPECT_EQ(Options::indent(Options{.tab_width = 3, .wrap = true}), "   ");
}

TEST_F(UserFilesTest, OptionLinesAreReadLeniently) {
  struct Case {
    const char* text;
    Options options;
  };
  // Numbers out of range are brought into 1 to 16, but a value that does not parse as a number,
  // such as -2 or one with too many digits, leaves the default of 4. For wrap, "yes" reads as
  // false, and a key without a value changes nothing. Text after the number is ignored, and the
  // last of repeated keys wins.
  const Case cases[] = {
      {"tab-width 40\n", {.tab_width = 16, .wrap = true}},
      {"tab-width 0\n", {.tab_width = 1, .wrap = true}},
      {"tab-width -2\n", {.tab_width = 4, .wrap = true}},
      {"tab-width +6 extra\r\nwrap yes\n", {.tab_width = 6, .wrap = false}},
      {"tab-width 99999999999999999999999\nwrap\ncolour red\n", {.tab_width = 4, .wrap = true}},
      {"wrap false\nwrap true\n", {.tab_width = 4, .wrap = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(load_from(c.text), c.options) << c.text;
}

TEST_F(UserFilesTest, AnOptionsFileThatCannotBeReadGivesTheDefaults) {
  // mkfifo creates no parent folders.
  std::filesystem::create_directories(folder / "config/kestrune");
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open in load
  // would hang the test here.
  ASSERT_EQ(::mkfifo((folder / "config/kestrune/options.conf").c_str(), 0600), 0);
  EXPECT_EQ(Options::load(), Options{});
}

TEST_F(UserFilesTest, OnePositionIsRemembered) {
  const auto first = folder.write("docs/a file.track", "x");
  const auto second = folder.write("docs/other.track", "y");
  EXPECT_EQ(positions::recall(first), std::nullopt);
  ASSERT_TRUE(positions::remember(first, 12, 3));
  // The path comes last on the line, so a space in a file name needs no quoting.
  EXPECT_EQ(tavrin::test::read_file(folder / "state/kestrune/position"), "12 3 " + first.string() + "\n");
  // A different spelling of the same path still matches.
  EXPECT_EQ(positions::recall(folder / "docs/../docs/a file.track"), (std::pair<std::size_t, std::size_t>(12, 3)));
  // There is one entry for all files, so this replaces the position of the first.
  ASSERT_TRUE(positions::remember(second, 1, 2));
  EXPECT_EQ(positions::recall(first), std::nullopt);
  EXPECT_EQ(positions::recall(second), (std::pair<std::size_t, std::size_t>(1, 2)));
}

TEST_F(UserFilesTest, APositionFileThatDoesNotReadRecallsNothing) {
  const auto path = folder.write("docs/a.track", "x");
  // In turn: no path, a column that is no number, a negative line, and an empty path.
  for (const std::string& text : std::vector<std::string>{"12 3", "12 x " + path.string(), "-1 3 " + path.string(), "12 3 "}) {
    folder.write("state/kestrune/position", text);
    EXPECT_EQ(positions::recall(path), std::nullopt) << text;
  }
}

// Not built on the fixture, which would set both folders. HOME must go too, since it serves as the
// fallback.
TEST(UserFiles, WithoutFoldersNothingIsWritten) {
  const ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
  const ScopedEnvironment state("XDG_STATE_HOME", std::nullopt);
  const ScopedEnvironment home("HOME", std::nullopt);
  EXPECT_EQ(Options::path(), std::nullopt);
  EXPECT_EQ(Options::save(Options{}).error().message(), "no config directory");
  EXPECT_EQ(positions::remember("/tmp/x", 1, 1).error().message(), "no state directory");
  EXPECT_EQ(positions::recall("/tmp/x"), std::nullopt);
  EXPECT_EQ(Options::load(), Options{});
}

TEST(UserFiles, StateFolderFallsBackToHome) {
  // The XDG rules call for ignoring a relative path, so the default below HOME applies.
  const ScopedEnvironment state("XDG_STATE_HOME", "not/absolute");
  const ScopedEnvironment home("HOME", "/home/u");
  EXPECT_EQ(positions::file(), std::filesystem::path("/home/u/.local/state/kestrune/position"));
}

}  // namespace
