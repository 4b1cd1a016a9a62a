// From the user's word to the first sound of the song imported from the benchmark's
// MIDI file (16 layers, 3 minutes): Space with playback stopped, a seek into the
// middle and a jump fired by hand while it plays, the same seek and jump one frame
// after Space, while the song is still being rendered, and Space with the playhead
// in the middle of a song nothing of which is rendered yet. A thread of the benchmark pulls
// the bus as a device does, a buffer at a time at real time, and notes when the
// first sound leaves it; the editor's frames go on at 60 a second meanwhile,
// and the longest of them is reported. The goals: first sound within 300 ms, no
// frame longer than 33 ms.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "eighth_note_midi.hpp"
#include "paced_device.hpp"
#include "ostrel/system.hpp"
#include "ostrel/track/midi/import.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "uikit/context.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The benchmark's MIDI file imported as File > Import MIDI does, with a jump into
// the middle of the song to fire by hand, open in an editor.
class ImportedSongEditor {
 public:
  static constexpr float middle_beat = 180.0f;

  ImportedSongEditor()
      : folder_(std::filesystem::temp_directory_path() / ("tavrin-play-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    auto imported = ostrel::track::midi::song_from_midi(tavrin::bench::eighth_note_midi());
    std::string text = imported->document.serialize();
    const std::string heading = "## " + imported->entry_song + "\n";
    text.insert(text.find(heading) + heading.size(), "@jump " + imported->entry_song + " 180\n");
    std::ofstream(folder_ / "imported.track") << text;
    imgui_ = ImGui::CreateContext();
    widgets_.make_current();
    tavrin::io::load_path(app, folder_ / "imported.track");
    app.audio = ostrel::system::SoundSystem::pulled_by_hand();
    device_.emplace(*app.audio, ostrel::system::requested_buffer_frames);
  }
  ~ImportedSongEditor() {
    device_.reset();
    app.stop_playback();
    ImGui::DestroyContext(imgui_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ImportedSongEditor(const ImportedSongEditor&) = delete;
  ImportedSongEditor& operator=(const ImportedSongEditor&) = delete;

  // One frame of the editor, with the user's action first; how long it took.
  template <class Action>
  Clock::duration frame(Action action) {
    const auto start = Clock::now();
    action();
    tavrin::WindowFrame each;
    tavrin::ui::tick(app, widgets_, each);
    return Clock::now() - start;
  }

  // Frames at 60 a second until the song has been rendered whole.
  void play_until_rendered() {
    while (app.player.rendering_until()) {
      frame([] {});
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }

  // The action in a frame, then frames at 60 a second until the device hears the
  // song: the seconds from the action to the sound, and the longest frame.
  template <class Action>
  std::pair<double, double> time_to_sound(Action action) {
    device_->arm();
    const auto start = Clock::now();
    Clock::duration longest = frame(action);
    while (!device_->heard() && Clock::now() - start < std::chrono::seconds(10)) {
      const auto next = Clock::now() + std::chrono::microseconds(16667);
      longest = std::max(longest, frame([] {}));
      std::this_thread::sleep_until(next);
    }
    const auto heard = device_->heard() ? device_->heard()->out : Clock::now();
    return {std::chrono::duration<double>(heard - start).count(), std::chrono::duration<double, std::milli>(longest).count()};
  }

  tavrin::App app{tavrin::App::Bare{}};

 private:
  std::filesystem::path folder_;
  ImGuiContext* imgui_;
  uikit::Context widgets_;
  std::optional<bench::PacedDevice> device_;
};

enum class Start { Space, SeekToTheMiddle, JumpByHand, SeekRightAfterSpace, JumpRightAfterSpace, SpaceAtTheMiddle };

void ImportedSongFirstSound(benchmark::State& state) {
  const auto start = static_cast<Start>(state.range(0));
  ImportedSongEditor editor;
  double longest_frame = 0.0;
  for (auto _ : state) {
    editor.app.stop_to_start();
    if (start == Start::SeekToTheMiddle || start == Start::JumpByHand) {
      editor.app.toggle_play_pause();
      editor.play_until_rendered();
    } else if (start == Start::SpaceAtTheMiddle) {
      editor.app.set_play_position(ImportedSongEditor::middle_beat);
    } else if (start != Start::Space) {
      editor.frame([&] { editor.app.toggle_play_pause(); });
    }
    std::pair<double, double> timed;
    switch (start) {
      case Start::Space:
      case Start::SpaceAtTheMiddle:
        timed = editor.time_to_sound([&] { editor.app.toggle_play_pause(); });
        break;
      case Start::SeekToTheMiddle:
      case Start::SeekRightAfterSpace:
        timed = editor.time_to_sound([&] { editor.app.set_play_position(ImportedSongEditor::middle_beat); });
        break;
      case Start::JumpByHand:
      case Start::JumpRightAfterSpace:
        timed = editor.time_to_sound([&] { editor.app.trigger_jump(0); });
        break;
    }
    state.SetIterationTime(timed.first);
    longest_frame = std::max(longest_frame, timed.second);
  }
  state.counters["longest_frame_ms"] = longest_frame;
}
BENCHMARK(ImportedSongFirstSound)
    ->ArgName("space0_seek1_jump2_seekearly3_jumpearly4_spacemiddle5")
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

}  // namespace
