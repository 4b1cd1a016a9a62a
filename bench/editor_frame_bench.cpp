// One whole frame of the editor as the program draws it while a song plays: the
// default layout's panels open over a song of 5,000 notes on 16 layers, a note
// selected for the inspector, the playhead moving. Playback is measured steady:
// after its start, once the layers' render on the worker thread has finished. The
// processor time of the interface thread, ImGui's layout and drawing included (no
// GPU). The goal is at most 4 ms.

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

void EditorFrameOfFiveThousandNotesPlaying(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavrin-editor-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "big.track") << bench::layered_song(editor_layers, notes_per_editor_layer);
  bench::HeadlessFrames frames;
  tavrin::App app{tavrin::App::Bare{}};
  tavrin::io::load_path(app, folder / "big.track");
  app.sheet_selection.insert({0, 0});
  app.mirror_sheet_selection();
  app.audio = ostrel::system::SoundSystem::pulled_by_hand();
  app.start_playback();
  std::vector<float> sound(frame_sound_frames * ostrel::playback::bus_channels);
  const bench::FrameInput input{.display = {1600.0f, 900.0f}, .pointer = {800.0f, 400.0f}};
  int vertices = 0;
  const auto frame = [&] {
    vertices = frames.draw(input, [&] {
      tavrin::WindowFrame each;
      tavrin::ui::window_ui(app, frames.widgets(), each);
    });
  };
  const auto pull = [&] { app.audio->bus()->pull(sound); };
  // The start and the layers' render, left behind before timing.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int settle = 0; settle < 3 || app.player.rendering_until(); ++settle) {
    if (std::chrono::steady_clock::now() > give_up) {
      state.SkipWithError("the layers' render did not finish");
      return;
    }
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bench::thread_cpu_iterations(state, pull, frame);
  state.counters["playing"] = app.play_started ? 1.0 : 0.0;
  state.counters["panels"] = static_cast<double>(app.panel_dock->keys().size());
  state.counters["vertices"] = vertices;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(EditorFrameOfFiveThousandNotesPlaying)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
