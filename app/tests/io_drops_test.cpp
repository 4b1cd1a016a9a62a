// Files dropped on the window, taken by their extension in drop order: in headless
// frames, and through the real window with SDL's own drop events.

#include <gtest/gtest.h>

#include <SDL.h>

#include "app_fixture.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/editor_window.hpp"
#include "tavrin/ui/window_runner.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

class Drops : public EditorTest {
 protected:
  fs::path song = scratch.write("songs/song.track", small_song);

  // The drop, and frames until the song documents it opened are shown and all of
  // it is handled.
  void drop(std::vector<fs::path> paths) {
    app.files->dropped = std::move(paths);
    frame();
    settle_opening();
  }
  fs::path midi(const std::string& name) {
    const fs::path file = scratch / name;
    fs::copy_file(source_file("libs/ostrel/tests/fixtures/four_tracks.mid"), file, fs::copy_options::overwrite_existing);
    return file;
  }
};

constexpr std::string_view midi_warning = " \u2014 3 tempo events; the song keeps the first tempo, every note keeps its time";

TEST_F(Drops, EachFileIsTakenByItsExtension) {
  io::load_path(app, song);
  fs::create_directories(scratch / "folder.d");
  struct Case {
    fs::path file;
    std::string status;
  };
  const std::vector<Case> cases{
      {scratch.write("SONG.TRACK", small_song), "Unsupported drop: SONG.TRACK"},
      {scratch / "loop.WAV", "Added sample sound from ../loop.WAV \u2014 Ctrl+click in the sheet to place it"},
      {scratch / "songs" / "hit.mp3", "Added sample sound from hit.mp3 \u2014 Ctrl+click in the sheet to place it"},
      {scratch / "songs" / "pad.Ogg", "Added sample sound from pad.Ogg \u2014 Ctrl+click in the sheet to place it"},
      {scratch / "songs" / "bell.FLAC", "Added sample sound from bell.FLAC \u2014 Ctrl+click in the sheet to place it"},
      {scratch / "sound.aiff", "Unsupported drop: sound.aiff"},
      {scratch / "folder.d", "Unsupported drop: folder.d"},
      {scratch / std::string("bad\xff.txt"), "Unsupported drop: ?"},
  };
  for (const Case& c : cases) {
    io::load_path(app, song);
    drop({c.file});
    EXPECT_EQ(app.status, c.status) << c.file;
  }
  for (const std::string sound : {"loop1", "hit1", "pad1", "bell1"}) {
    EXPECT_TRUE(app.model().sounds.contains(sound)) << sound;
  }
}

TEST_F(Drops, MidiFilesInAnyCaseBecomeDocumentsAndSongsOpenOrSwitch) {
  drop({midi("tune.MID")});
  EXPECT_EQ(app.status, "Imported tune.MID" + std::string(midi_warning));
  drop({song});
  EXPECT_EQ(app.status, "Loaded song.track");
  drop({midi("other.midi"), song});
  EXPECT_EQ(app.status, "Switched to song.track") << "the last drop tells";
  EXPECT_EQ(app.documents.size(), 3u);
}

TEST_F(Drops, SeveralFilesAreHandledInDropOrder) {
  drop({song, scratch / "songs" / "a.wav", midi("tune.mid")});
  EXPECT_EQ(app.status, "Imported tune.mid" + std::string(midi_warning));
  ASSERT_EQ(app.documents.size(), 2u);
  EXPECT_TRUE(app.documents[0].doc.document.content.sounds.contains("a1")) << "the sample went into the song";
  EXPECT_TRUE(app.files->dropped.empty());
}

TEST_F(Drops, EverySongDocumentOfADropThatFailsIsNamedWithItsLine) {
  const fs::path tempo = scratch.write("tempo.track", "# Songs\n\n## s\n@tempo fast\n");
  const fs::path note = scratch.write("note.track", "# Layers\n\n## a\nlead 0 0 1\n\nlead 0 0\n");
  drop({tempo, song, note});
  EXPECT_EQ(app.status, "Open failed: tempo.track: line 4: invalid number for tempo: 'fast'; "
                        "note.track: line 6: note needs duration");
  EXPECT_TRUE(app.find_document(fs::canonical(song))) << "the good one opened";
}

TEST_F(Drops, ASamplePathTheFormatCannotHoldLeavesItsOwnMessage) {
  io::load_path(app, song);
  drop({scratch / "songs" / "say \"hi\".wav"});
  ASSERT_TRUE(app.status);
  EXPECT_TRUE(app.status->starts_with("Could not create a sample sound for say \"hi\".wav: ")) << *app.status;
}

// The editor's window, given one SDL drop event at a time: the next goes into the
// event queue once the status has told of the one before; it closes after the last.
class DroppingWindow final : public ui::WindowApp {
 public:
  DroppingWindow(std::vector<std::string> files, std::vector<std::string>& seen)
      : editor_(std::make_unique<App>(App::Bare{})), files_(std::move(files)), seen_(seen) {}

  void ui(WindowFrame& frame) override {
    editor_.ui(frame);
    frame.request_repaint();
    const std::string status = editor_.app().status.value_or("");
    if (frames_++ == 0) {
      // Dropped text and the marks around a drop carry no file.
      push(SDL_DROPBEGIN, nullptr);
      push(SDL_DROPTEXT, "some dropped text");
      push(SDL_DROPCOMPLETE, nullptr);
      push(SDL_DROPFILE, files_[next_++].c_str());
    } else if (status != last_) {
      seen_.push_back(status);
      if (next_ < files_.size()) {
        push(SDL_DROPFILE, files_[next_++].c_str());
      } else {
        frame.request_close();
      }
    }
    last_ = status;
    if (frames_ > 3000) frame.request_close();
  }
  void dropped_file(std::string path) override { editor_.dropped_file(std::move(path)); }

 private:
  static void push(Uint32 type, const char* text) {
    SDL_Event event{};
    event.type = type;
    event.drop.file = text == nullptr ? nullptr : SDL_strdup(text);
    SDL_PushEvent(&event);
  }

  ui::EditorWindow editor_;
  std::vector<std::string> files_;
  std::vector<std::string>& seen_;
  std::size_t next_ = 0;
  std::string last_;
  int frames_ = 0;
};

// The window's graphics driver leaves memory behind at exit that the leak checker
// cannot name, so the window runs in a child process that ends without that check
// and tells the statuses it saw on its standard error.
TEST_F(Drops, DropEventsOfTheWindowReachTheEditorInOrder) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The song is read off the window's thread; the sound dropped after it waits for it
  // and goes into it in the frame that shows it, whose status it takes.
  const std::vector<std::string> expected{
      "Opening song.track\u2026",
      "Added sample sound from take.wav \u2014 Ctrl+click in the sheet to place it",
      "Unsupported drop: notes.txt",
      "Imported tune.mid" + std::string(midi_warning),
  };
  const std::vector<std::string> files{song.string(), (scratch / "songs" / "take.wav").string(),
                                       (scratch / "notes.txt").string(), midi("tune.mid").string()};
  const auto run = [&] {
    std::vector<std::string> seen;
    const auto ran = ui::run_window({"Tavrin", 800, 600}, [&](ui::CreationContext&) {
      return std::make_unique<DroppingWindow>(files, seen);
    });
    for (const std::string& status : seen) std::fprintf(stderr, "status: %s\n", status.c_str());
    std::fflush(stderr);
    std::_Exit(ran && seen == expected ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "status: Imported tune.mid");
}

}  // namespace
}  // namespace tavrin::test
