#pragma once
// An editor state over a scratch folder for the tests: its own data folder (recent
// list and backups), song files to open, a fake `zenity` first on PATH, and
// headless frames of the whole editor.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tavrin/app/app.hpp"
#include "tavrin/edit_song/parse.hpp"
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

  // Frames until the open file dialog has answered, at most a few seconds.
  void answer_dialog() {
    for (int round = 0; round < 500 && app.file_dialog; ++round) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(app.file_dialog) << "the dialog did not answer";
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

// An editor with a song file open, whose edits are checked on the text they publish
// into the file's shared handle rather than on the model's fields.
class PublishedEdits : public EditorTest {
 protected:
  // Opens the text as a new file, first shaped by `shape` when given and written in
  // the editor's own form, so that the published text before the first edit is the file's.
  void open(std::string_view text, const std::function<void(edit_song::Song&)>& shape = {}) {
    auto model = edit_song::parse(text);
    ASSERT_TRUE(model) << model.error().message();
    if (shape) shape(*model);
    const std::string name = "songs/edited " + std::to_string(++opened_) + ".track";
    io::load_path(app, scratch.write(name, model->serialize()));
    ASSERT_EQ(published(), model->serialize());
  }

  std::string published() const { return app.doc.handle()->read(); }

  // The published text read back by the document reader.
  edit_song::Song reread() const {
    auto model = edit_song::parse(published());
    EXPECT_TRUE(model) << model.error().message();
    return model ? std::move(*model) : edit_song::Song{};
  }

  // Runs the edit as the one change of a frame, then `look` at the state it left.
  // The published text must read back and be written back byte for byte; undo must
  // give the text before the edit, and redo the text after it. Returns the model
  // read back.
  edit_song::Song edited(const std::function<void()>& edit, const std::function<void()>& look = {}) {
    const std::string before = published();
    app.begin_undo_frame();
    edit();
    app.commit_undo_frame(false);
    const std::string after = published();
    edit_song::Song read = reread();
    EXPECT_EQ(read.serialize(), after) << "the text read back is written back otherwise";
    if (look) look();
    if (after != before) {
      app.undo();
      EXPECT_EQ(published(), before) << "undo";
      app.redo();
      EXPECT_EQ(published(), after) << "redo";
    }
    return read;
  }

 private:
  int opened_ = 0;
};

}  // namespace tavrin::test
