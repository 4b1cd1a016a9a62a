// A frame of the Mixer panel on a song of 64 layers in 8 groups while it plays: the
// processor time of the interface thread for the panel's rows, meters and group
// rows. The goal is at most 1 ms.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_frames.hpp"
#include "ostrel/system.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/sheet/mixer.hpp"
#include "thread_cpu.hpp"

namespace {

constexpr int mixer_layer_count = 64;
constexpr int mixer_group_count = 8;

// Builds the song's layer list and the layer bodies side by side in one loop, so the names in both
// always match. Every layer holds one note of 64 beats from beat 0, which at tempo 120 lasts 32
// seconds, so all 64 layers sound together.
std::string mixer_song() {
  std::string song = "# Songs\n\n## mix\n@tempo 120\n";
  std::string body = "# Layers\n\n";
  for (int layer = 0; layer < mixer_layer_count; ++layer) {
    const std::string name = "ch" + std::to_string(layer);
    song += "@layer " + name + "\n";
    body += "## " + name + "\n@volume 0.5\n@effect echo 0.25 0.3 0.4\nbeep 0 " + std::to_string(layer % 24) +
            " 64\n\n";
  }
  return song + "\n" + body + "# Sounds\n\n## beep\nsine 0.1\n";
}

void MixerFrameOf64LayersPlaying(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavrin-mixer-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "mix.track") << mixer_song();
  tavrin::App app{tavrin::App::Bare{}};
  tavrin::io::load_path(app, folder / "mix.track");
  for (int group = 0; group < mixer_group_count; ++group) {
    tavrin::settings::LayerGroup members{"Group " + std::to_string(group + 1), {}};
    // Steps by the number of groups, so the first group takes ch0, ch8 and so on up to ch56. Each
    // group gets 8 layers, and no layer is in two groups.
    for (int layer = group; layer < mixer_layer_count; layer += mixer_group_count) {
      members.layers.push_back("ch" + std::to_string(layer));
    }
    app.settings.groups.push_back(std::move(members));
  }
  // The benchmark draws the sound from the bus itself, so no output device is needed. The sound
  // system is put in place before playback starts.
  app.audio = ostrel::system::SoundSystem::pulled_by_hand();
  app.start_playback();
  // Room for 800 stereo frames, which at 48000 Hz is the sound of one picture frame at 60 a
  // second.
  std::vector<float> sound(800 * 2);
  bench::HeadlessFrames frames;
  const auto frame = [&] {
    frames.frame("", [&] { tavrin::ui::sheet::mixer::mixer_content(app, {{0.0f, 0.0f}, {1400.0f, 800.0f}}); });
  };
  frame();
  // The pull and the panel's frame are handed over as separate steps, so that mixing the sound can
  // be told apart from drawing.
  bench::thread_cpu_iterations(state, [&] { app.audio->bus()->pull(sound); }, frame);
  state.counters["playing"] = app.play_started ? 1.0 : 0.0;
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing after the measurement is done.
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(MixerFrameOf64LayersPlaying)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
