// One whole frame of the editor as the program draws it while a song plays: the
// default layout's panels open over a song of 5,000 notes on 16 layers, a note
// selected for the inspector, the playhead moving. Playback is measured steady:
// after its start, once the layers' render on the worker thread has finished. The
// processor time of the interface thread, ImGui's layout and drawing included (no
// GPU). The goal is at most 4 ms. A frame after an edit, which collects the sheet's
// notes again, is measured apart. The standard load, the ten-minute song of 64
// layers, is measured in the first seconds of its playback, while the player still
// renders it on the other cores (the whole song's render would hold gigabytes); its
// goal is at most 4 ms too.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_frames.hpp"
#include "layered_song.hpp"
#include "ostrel/playback/convert.hpp"
#include "ostrel/system.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "thread_cpu.hpp"

namespace {

constexpr int editor_layers = 16;
constexpr int notes_per_editor_layer = 313;  // 5,008 notes in all
// A sixtieth of a second of sound, pulled before each frame so the playhead moves
// as it does in the window.
constexpr std::size_t frame_sound_frames = ostrel::playback::bus_rate / 60;

// The editor playing the song, settled: the start left behind, and the layers'
// render too unless told otherwise.
class PlayingEditor {
 public:
  explicit PlayingEditor(const std::string& song = bench::layered_song(editor_layers, notes_per_editor_layer))
      : folder_(std::filesystem::temp_directory_path() / ("tavrin-editor-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "big.track") << song;
    tavrin::io::load_path(app, folder_ / "big.track");
    app.sheet_selection.insert({0, 0});
    app.mirror_sheet_selection();
    app.audio = ostrel::system::SoundSystem::pulled_by_hand();
    app.start_playback();
  }
  ~PlayingEditor() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  tavrin::App app{tavrin::App::Bare{}};

  void frame() {
    vertices_ = frames_.draw(input_, [&] {
      tavrin::WindowFrame each;
      tavrin::ui::window_ui(app, frames_.widgets(), each);
    });
  }
  void pull() { app.audio->bus()->pull(sound_); }
  // False when the layers' render did not finish.
  bool settle(bool until_rendered = true) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int settle = 0; settle < 3 || (until_rendered && app.player.rendering_until()); ++settle) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void count(benchmark::State& state) const {
    state.counters["playing"] = app.play_started ? 1.0 : 0.0;
    state.counters["panels"] = static_cast<double>(app.panel_dock->keys().size());
    state.counters["vertices"] = vertices_;
  }

 private:
  std::filesystem::path folder_;
  bench::HeadlessFrames frames_;
  std::vector<float> sound_ = std::vector<float>(frame_sound_frames * ostrel::playback::bus_channels);
  bench::FrameInput input_{.display = {1600.0f, 900.0f}, .pointer = {800.0f, 400.0f}};
  int vertices_ = 0;
};

void EditorFrameOfFiveThousandNotesPlaying(benchmark::State& state) {
  PlayingEditor editor;
  if (!editor.settle()) {
    state.SkipWithError("the layers' render did not finish");
    return;
  }
  bench::thread_cpu_iterations(state, [&] { editor.pull(); }, [&] { editor.frame(); });
  editor.count(state);
}
BENCHMARK(EditorFrameOfFiveThousandNotesPlaying)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same frame after an edit of a note, as while one is dragged: the document
// changed, so the sheet collects its notes again.
void EditorFrameOfFiveThousandNotesAfterAnEdit(benchmark::State& state) {
  PlayingEditor editor;
  if (!editor.settle()) {
    state.SkipWithError("the layers' render did not finish");
    return;
  }
  float volume = 0.5f;
  const auto edited_frame = [&] {
    volume = volume == 0.5f ? 0.6f : 0.5f;
    editor.app.sheet_set_volume(0, 0, volume);
    editor.app.reserialize();
    editor.frame();
  };
  bench::thread_cpu_iterations(state, [&] { editor.pull(); }, edited_frame);
  editor.count(state);
}
BENCHMARK(EditorFrameOfFiveThousandNotesAfterAnEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

// Four seconds of sound: what the render holds by then stays within a few gigabytes.
constexpr int standard_song_frames = 240;

void EditorFrameOfTheStandardSongPlaying(benchmark::State& state) {
  PlayingEditor editor(bench::standard_song());
  editor.settle(false);
  bench::thread_cpu_iterations(state, [&] { editor.pull(); }, [&] { editor.frame(); });
  editor.count(state);
}
BENCHMARK(EditorFrameOfTheStandardSongPlaying)
    ->UseManualTime()
    ->Iterations(standard_song_frames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
