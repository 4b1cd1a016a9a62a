#pragma once
// An editor state over a scratch folder for the tests: its own data folder (recent
// list and backups), song files to open, a fake `zenity` first on PATH, and
// headless frames of the whole editor.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin_test/headless_gui.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {

inline constexpr std::string_view small_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 2 1\nbeep 2 4 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

class EditorTest : public ::testing::Test {
 protected:
  ScratchFolder scratch{"editor"};
  ScopedEnvironment data{"XDG_DATA_HOME", (scratch / "data").string()};
  ScopedEnvironment config{"XDG_CONFIG_HOME", (scratch / "config").string()};
  ScopedEnvironment path{"PATH", (scratch / "bin").string() + ":" + std::string(std::getenv("PATH"))};
  HeadlessGui gui;
  App app{App::Bare{}};

  // A fake zenity that prints the line and exits with the code; it keeps its
  // arguments in zenity.args.
  void fake_zenity(const std::string& printed, int exit_code = 0, const std::string& error_text = "") {
    const std::filesystem::path script = scratch.write(
        "bin/zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (scratch / "zenity.args").string() + "'\n" +
                          (printed.empty() ? "" : "printf '%s\\n' '" + printed + "'\n") +
                          (error_text.empty() ? "" : "printf '%s\\n' '" + error_text + "' >&2\n") + "exit " +
                          std::to_string(exit_code) + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  void frame() {
    WindowFrame window;
    gui.frame([&] { ui::window_ui(app, gui.widgets(), window); });
  }

  // Frames until the open file dialog has answered and a file it opened is shown, at
  // most a few seconds.
  void answer_dialog() {
    for (int round = 0; round < 500 && app.file_dialog; ++round) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(app.file_dialog) << "the dialog did not answer";
    settle_opening();
  }

  // Frames until every file being read for its tab is shown, at most a few seconds.
  void settle_opening() {
    for (int round = 0; round < 1000 && io::opening(app); ++round) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(io::opening(app)) << "the files were not read";
  }

  // The usage rows of the live text once worked out off the frame (a few seconds at most).
  const std::vector<imports::ImportUsage>& settled_import_usage() {
    for (int round = 0; round < 2000 && !app.import_usage_is_current(); ++round) {
      app.import_usage();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(app.import_usage_is_current()) << "the usage rows were not worked out";
    static const std::vector<imports::ImportUsage> none;
    return app.import_usage_rows.rows ? *app.import_usage_rows.rows : none;
  }

  // Enough frames for a question window to arm (half a second of frame time).
  void arm_question() {
    for (int round = 0; round < 40; ++round) frame();
  }

  // One edit of the live model, committed as every edit is.
  void edit(float bpm) {
    app.model().bpm = bpm;
    app.reserialize();
  }
};

}  // namespace tavrin::test
