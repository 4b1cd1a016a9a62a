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

struct PathCase {
  std::optional<std::string> config_home;
  std::optional<std::string> home;
  std::optional<std::filesystem::path> expected;
};

TEST(SettingsFile, ThePathFollowsTheConfigFolderThenHome) {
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
    const ScopedEnvironment config_home("XDG_CONFIG_HOME", path.config_home);
    const ScopedEnvironment home("HOME", path.home);
    EXPECT_EQ(config_path(), path.expected) << path.config_home.value_or("(unset)") << " / "
                                            << path.home.value_or("(unset)");
  }
}

class SettingsFileAt : public testing::Test {
 protected:
  test::ScratchFolder folder{"settings-file"};
  // Not yet there: saving makes the whole chain of folders.
  ScopedEnvironment config_home{"XDG_CONFIG_HOME", (folder / "config" / "deeper").string()};
  const std::filesystem::path file = folder / "config" / "deeper" / "tavrin" / "settings";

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
  EXPECT_EQ(load(), settings);
}

TEST_F(SettingsFileAt, SavingReplacesALongerFile) {
  write_settings_file(std::string(4096, '#') + "\nfolder: /old\n");
  Settings settings;
  settings.hum_smoothing = 5;
  save(settings);
  EXPECT_EQ(test::read_file(file), settings.serialize());
  EXPECT_EQ(load(), settings);
}

TEST_F(SettingsFileAt, AMissingOrUnreadableFileGivesTheDefaults) {
  EXPECT_EQ(load(), Settings{});
  // Not UTF-8: the whole file is set aside, even its good lines.
  write_settings_file("folder: /music\nhum smoothing: 4\ngroup: caf\xe9\n");
  EXPECT_EQ(load(), Settings{});
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  EXPECT_EQ(load(), Settings{});
}

TEST_F(SettingsFileAt, BadLinesAreDroppedOneByOne) {
  write_settings_file("folder: /music\nhum smoothing: many\nhum smoothing: 4\nwhat is this\nhum gate: -\n");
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
  EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
  EXPECT_EQ(load(), Settings{});
}

TEST(SettingsFile, SavingWhereNoFolderCanBeMadeIsQuiet) {
  test::ScratchFolder folder("settings-blocked");
  write_bytes(folder / "plain file", "not a folder");
  const ScopedEnvironment config_home("XDG_CONFIG_HOME", (folder / "plain file").string());
  Settings settings;
  settings.hum_smoothing = 8;
  save(settings);
  EXPECT_EQ(test::read_file(folder / "plain file"), "not a folder");
  EXPECT_EQ(load(), Settings{});
}

TEST(SettingsFile, WithoutASettingsLocationNothingIsWritten) {
  test::ScratchFolder folder("settings-nowhere");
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
