/*
 * Checks where the settings file lies, what loading makes of good, damaged and oversized files,
 * and what saving leaves on disk. The location comes from environment variables, so the tests set
 * those first and then call load and save, which take no path. Saving receives just the settings,
 * and lines that could not be read are expected to survive it in the file. Failures are silent:
 * load falls back to defaults and save returns without a word.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/settings/file.hpp"

namespace tavrin::settings {
namespace {

using test::ScopedEnvironment;

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Unset and set to some text are different cases for both variables, hence the optionals. An empty
// expected path means there is no place for the file.
struct PathCase {
  std::optional<std::string> config_home;
  std::optional<std::string> home;
  std::optional<std::filesystem::path> expected;
};

TEST(SettingsFile, ThePathFollowsTheConfigFolderThenHome) {
  // A relative config folder is ignored and HOME is used instead; when neither is usable there is
  // no path.
  const std::vector<PathCase> cases{
      {"/cfg", "/home/u", "/cfg/tavrin/settings"},
      {"/cfg", std::nullopt, "/cfg/tavrin/settings"},
      {"relative/cfg", "/home/u", "/home/u/.config/tavrin/settings"},
      {"", "/home/u", "/home/u/.config/tavrin/settings"},
      {std::nullopt, "/home/u", "/home/u/.config/tavrin/settings"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"relative/cfg", std::nullopt, std::nullopt},
      // An empty HOME would put the file under the current folder.
      {std::nullopt, "", std::nullopt},
  };
  for (const PathCase& path : cases) {
    // Both variables are set for one pass, so the machine's own values cannot leak into a case.
    const ScopedEnvironment config_home("XDG_CONFIG_HOME", path.config_home);
    const ScopedEnvironment home("HOME", path.home);
    EXPECT_EQ(config_path(), path.expected) << path.config_home.value_or("(unset)") << " / "
                                            << path.home.value_or("(unset)");
  }
}

class SettingsFileAt : public testing::Test {
 protected:
  // Must stay the first member: the two below are initialised from it, and members are built in
  // the order they are declared.
  test::ScratchFolder folder{"settings-file"};
  // Not yet there: saving makes the whole chain of folders.
  ScopedEnvironment config_home{"XDG_CONFIG_HOME", (folder / "config" / "deeper").string()};
  const std::filesystem::path file = folder / "config" / "deeper" / "tavrin" / "settings";

  // Puts raw bytes in place without going through save, so a test can start from a file that save
  // would not write.
  void write_settings_file(const std::string& bytes) const {
    std::filesystem::create_directories(file.parent_path());
    write_bytes(file, bytes);
  }
};

TEST_F(SettingsFileAt, SavedSettingsLoadBack) {
  Settings settings;
  settings.folders = {folder / "library"};
  settings.groups = {{"drums", {"kick", "snare"}}};
  settings.hum_glide = true;
  settings.hum_gate = 0.05f;
  save(settings);
  EXPECT_EQ(test::read_file(file), settings.serialize());
  // 0.05 has no exact binary form, so equality needs its text to read back as the very same float.
  EXPECT_EQ(load(), settings);
}

TEST_F(SettingsFileAt, SavingReplacesALongerFile) {
  write_settings_file(std::string(4096, '#') + "\nfolder: /old\n");
  Settings settings;
  settings.hum_smoothing = 5;
  save(settings);
  // The row of # signs is not among the lines a save keeps, and the old folder line is replaced,
  // so nothing but the new settings remains.
  EXPECT_EQ(test::read_file(file), settings.serialize());
  EXPECT_EQ(load(), settings);
}

TEST_F(SettingsFileAt, AMissingOrUnreadableFileGivesTheDefaults) {
  EXPECT_EQ(load(), Settings{});
  // A folder now stands where the file should be, so there is something at the path but no text to
  // read.
  std::filesystem::create_directories(file);
  EXPECT_EQ(load(), Settings{});
}

TEST_F(SettingsFileAt, ALineThatIsNotUtf8IsSkippedAndTheOthersAreRead) {
  write_settings_file("folder: /music\nhum smoothing: 4\ngroup: caf\xe9\n");
  const Loaded loaded = load_with_notice();
  Settings expected;
  expected.folders = {"/music"};
  expected.hum_smoothing = 4;
  EXPECT_EQ(loaded.settings, expected);
  EXPECT_EQ(loaded.notice, "The settings file has 1 unreadable line, kept in it unchanged");
}

// Whatever the file holds that the settings do not read survives every save, as it
// was written, after the settings; the settings' own lines are replaced.
TEST_F(SettingsFileAt, SavingKeepsTheLinesThatAreNotRead) {
  // These lines are scattered between readable ones in the file below. They are expected together
  // at the end, in their original order.
  const std::string kept =
      "group: caf\xe9 = a\n"
      "future key: 12\n"
      "hum power: loud\n";
  write_settings_file(
      "folder: /music\n"
      "group: caf\xe9 = a\n"
      "hum smoothing: 4\n"
      "future key: 12\n"
      "hum power: loud\n"
      "theme: dark\n");
  Settings settings = load();
  EXPECT_EQ(settings.hum_smoothing, 4u);
  settings.light = true;
  settings.folders.clear();
  save(settings);
  // The old folder and theme lines are gone: those keys belong to the settings and are written
  // from the new values.
  EXPECT_EQ(test::read_file(file), settings.serialize() + kept);
  const Loaded again = load_with_notice();
  EXPECT_EQ(again.settings, settings);
  EXPECT_EQ(again.notice, "The settings file has 3 unreadable lines, kept in it unchanged");
  // If kept lines were appended without replacing the earlier copy, the file would grow with each
  // save.
  save(again.settings);
  EXPECT_EQ(test::read_file(file), settings.serialize() + kept) << "a second save changed the file";
}

// A file far larger than settings ever are (a 10 MB folder line) is read no further
// than the bound, and a save leaves it as it is.
TEST_F(SettingsFileAt, AFileOverTheBoundIsReadUpToItAndNeverWritten) {
  const std::string huge = "hum smoothing: 4\nfolder: /" + std::string(10'000'000, 'a') + "\nhum glide: true\n";
  write_settings_file(huge);
  const Loaded loaded = load_with_notice();
  Settings expected;
  // The first line lies within the bound. The folder line is cut off by it and must not yield a
  // shortened folder, and the glide line beyond it is not seen.
  expected.hum_smoothing = 4;
  EXPECT_EQ(loaded.settings, expected);
  EXPECT_EQ(loaded.notice,
            "The settings file is larger than 4 MiB: only its start was read, and changed settings are not written to it");
  Settings changed = loaded.settings;
  changed.hum_smoothing = 6;
  save(changed);
  // Compared inside EXPECT_TRUE so that a failure does not print ten million characters.
  EXPECT_TRUE(test::read_file(file) == huge) << "the file was written";
}

// A line too long to be a setting, in a file within the bound, is kept unread.
TEST_F(SettingsFileAt, AnOverlongLineIsKeptAndNotRead) {
  // The prefix takes the line nine bytes over the limit.
  const std::string long_line = "folder: /" + std::string(max_line_bytes, 'a');
  write_settings_file(long_line + "\nhum smoothing: 4\n");
  Settings settings = load();
  EXPECT_TRUE(settings.folders.empty());
  EXPECT_EQ(settings.hum_smoothing, 4u);
  settings.hum_glide = true;
  save(settings);
  EXPECT_TRUE(test::read_file(file) == settings.serialize() + long_line + "\n");
}

TEST_F(SettingsFileAt, BadLinesAreSkippedOneByOne) {
  write_settings_file("folder: /music\nhum smoothing: many\nhum smoothing: 4\nwhat is this\nhum gate: -\n");
  // The smoothing line with a word for its value is passed over, and the later one with 4 still
  // counts.
  Settings expected;
  expected.folders = {"/music"};
  expected.hum_smoothing = 4;
  EXPECT_EQ(load(), expected);
}

TEST_F(SettingsFileAt, AFailedWriteIsQuiet) {
  // A folder where the file should be: it cannot be opened for writing, even by root.
  std::filesystem::create_directories(file / "inside");
  Settings settings;
  settings.hum_smoothing = 8;
  save(settings);
  // The folder is not empty, so a save that tried to clear the way by deleting it would show here.
  EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
  EXPECT_EQ(load(), Settings{});
}

TEST(SettingsFile, SavingWhereNoFolderCanBeMadeIsQuiet) {
  test::ScratchFolder folder("settings-blocked");
  write_bytes(folder / "plain file", "not a folder");
  // A plain file used as the config folder makes creating anything beneath it fail.
  const ScopedEnvironment config_home("XDG_CONFIG_HOME", (folder / "plain file").string());
  Settings settings;
  settings.hum_smoothing = 8;
  save(settings);
  EXPECT_EQ(test::read_file(folder / "plain file"), "not a folder");
  EXPECT_EQ(load(), Settings{});
}

TEST(SettingsFile, WithoutASettingsLocationNothingIsWritten) {
  test::ScratchFolder folder("settings-nowhere");
  // If a relative or empty location were used after all, the file would land in the current
  // folder. Making that the scratch folder lets the check below see it.
  const test::ScopedCurrentFolder current(folder.path());
  const ScopedEnvironment config_home("XDG_CONFIG_HOME", "relative");
  const ScopedEnvironment home("HOME", "");
  Settings settings;
  settings.hum_smoothing = 8;
  save(settings);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_EQ(load(), Settings{});
}

}  // namespace
}  // namespace tavrin::settings
