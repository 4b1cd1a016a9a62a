// The program started with its files, as the window runner starts it, without the
// window: the first document live, a file that cannot be read only a message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/editor_window.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// The program started with the paths, and its frames drawn until the files it reads
// off the window's thread are shown (a few seconds at most).
std::unique_ptr<App> started_and_shown(HeadlessGui& gui, std::span<const std::string> paths) {
  std::unique_ptr<App> started = ui::start_editor(paths);
  WindowFrame window;
  for (int round = 0; round < 1000 && io::opening(*started); ++round) {
    gui.frame([&] { ui::window_ui(*started, gui.widgets(), window); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(io::opening(*started)) << "the files were not read";
  return started;
}

TEST_F(EditorTest, TheDemoStartsLiveBesideAnUnreadablePath) {
  const fs::path demo = source_file("examples/demo.track");
  const std::vector<std::string> paths = {demo.string(), "/dev/zero"};
  const std::unique_ptr<App> started = started_and_shown(gui, paths);
  EXPECT_EQ(started->status, "Open failed: zero: not a regular file");
  EXPECT_EQ(started->documents.size(), 1u);
  EXPECT_EQ(started->active_document, 0u);
  ASSERT_TRUE(started->doc.document.path);
  EXPECT_TRUE(fs::equivalent(*started->doc.document.path, demo));
  EXPECT_FALSE(started->model().layers.empty());

  WindowFrame window;
  gui.frame([&] { ui::window_ui(*started, gui.widgets(), window); });
  EXPECT_EQ(brevik::window::commands(gui.widgets()).title, "demo.track \u2014 Tavrin");
  EXPECT_EQ(started->status, "Open failed: zero: not a regular file");
}

// Each failure once replaced the one before it in the status line.
TEST_F(EditorTest, EveryFileThatFailsToOpenIsReportedByName) {
  const fs::path tempo = scratch.write("tempo.track", "# Songs\n\n## s\n@tempo 120\n\n## t\n@tempo fast\n");
  const fs::path midi = scratch.write("tune.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xe0", 14));
  const fs::path good = scratch.write("good.track", small_song);
  const std::vector<std::string> paths = {tempo.string(), good.string(), midi.string(), "/dev/zero"};
  const std::unique_ptr<App> started = started_and_shown(gui, paths);
  EXPECT_EQ(started->status,
            "Open failed: tempo.track: line 7: invalid number for tempo: 'fast'; "
            "tune.mid: a MIDI file \u2014 import it with File, Import MIDI\u2026; zero: not a regular file");
  EXPECT_EQ(started->documents.size(), 1u);
  EXPECT_EQ(started->document_title(0), "good.track");
}

TEST_F(EditorTest, WhatTheSettingsFileCouldNotGiveIsSaidBesideTheFilesMessage) {
  scratch.write("config/tavrin/settings", "colour: blue\nhum smoothing: 3\n");
  const std::vector<std::string> paths = {scratch.write("good.track", small_song).string()};
  const std::unique_ptr<App> started = started_and_shown(gui, paths);
  EXPECT_EQ(started->status,
            "Loaded good.track. The settings file has 1 unreadable line, kept in it unchanged");
  EXPECT_EQ(started->settings.hum_smoothing, 3u);
}

}  // namespace
}  // namespace tavrin::test
