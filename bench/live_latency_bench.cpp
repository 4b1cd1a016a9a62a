// From the user's hand to the first sound, through an output device of the buffer
// the sound system asks for: a piano key pressed, Space on a short song, and a jump
// fired by hand into another song while the first plays. A thread stands in for the
// device, pulling the bus a buffer at a time at real time and at the device thread's
// priority; the editor's frames go on at 60 a second meanwhile. The goals: a piano
// key within 30 ms, Space and a jump within what a frame and the buffer take. Each
// first sound is split into where its time went: the hand (the editor's own work on
// the action), the wait for the device's next pull, and the device's buffer. Then a
// song of many layers plays on while the frames go on, and the device counts its
// underruns: none is the goal, on two loaded cores too (run under `taskset -c 0,1`
// beside busy loops on those cores).

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "headless_frames.hpp"
#include "layered_song.hpp"
#include "paced_device.hpp"
#include "ostrel/system.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// "quiet" sounds nothing for its first 64 beats; its jump goes to "loud", which
// sounds from its first beat on and is the song Space starts.
constexpr const char* two_songs =
    "# Songs\n\n## quiet\n@tempo 120\n@layer later\n@jump loud\n\n## loud\n@tempo 120\n@layer now\n\n"
    "# Layers\n\n## later\nbeep 64 0 1\n\n## now\nbeep 0 0 4\n\n# Sounds\n\n## beep\nsine 1\n";

class LiveEditor {
 public:
  explicit LiveEditor(const std::string& song)
      : folder_(std::filesystem::temp_directory_path() / ("tavrin-live-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "songs.track") << song;
    tavrin::io::load_path(app, folder_ / "songs.track");
    app.audio = ostrel::system::SoundSystem::pulled_by_hand(
        {2, 48000, ostrel::system::requested_buffer_frames});
    device_.emplace(*app.audio, ostrel::system::requested_buffer_frames);
  }
  ~LiveEditor() {
    device_.reset();
    app.stop_playback();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  LiveEditor(const LiveEditor&) = delete;
  LiveEditor& operator=(const LiveEditor&) = delete;

  void frame() {
    tavrin::WindowFrame each;
    tavrin::ui::tick(app, frames_.widgets(), each);
  }

  // Frames at 60 a second for that long, as the editor's own loop runs them.
  void frames_for(Clock::duration length) {
    for (const auto end = Clock::now() + length; Clock::now() < end;) {
      const auto next = Clock::now() + std::chrono::microseconds(16667);
      frame();
      std::this_thread::sleep_until(next);
    }
  }

  // Where the time from an action to its first sound went.
  struct FirstSound {
    Clock::duration hand{};     // the action itself, on the editor's thread
    Clock::duration to_pull{};  // from then to the device's pull that took the sound
    Clock::duration buffer{};   // from that pull to the sound leaving the device
    Clock::duration total() const { return hand + to_pull + buffer; }
  };

  // The action, then frames until the device lets its first sound out.
  template <class Action>
  FirstSound time_to_sound(Action action) {
    device_->arm();
    const auto start = Clock::now();
    action();
    const auto acted = Clock::now();
    while (!device_->heard() && Clock::now() - start < std::chrono::seconds(10)) frames_for(std::chrono::milliseconds(1));
    const auto never = bench::PacedDevice::Heard{Clock::now(), Clock::now()};
    const bench::PacedDevice::Heard heard = device_->heard().value_or(never);
    return {acted - start, std::max(heard.pulled - acted, Clock::duration::zero()), heard.out - std::max(heard.pulled, acted)};
  }

  bench::PacedDevice& device() { return *device_; }

  tavrin::App app{tavrin::App::Bare{}};

 private:
  std::filesystem::path folder_;
  bench::HeadlessFrames frames_;
  std::optional<bench::PacedDevice> device_;
};

// The first sound's parts as counters, and its whole as the iteration's time.
void report(benchmark::State& state, const LiveEditor::FirstSound& sound, const bench::PacedDevice& device) {
  state.SetIterationTime(std::chrono::duration<double>(sound.total()).count());
  state.counters["hand_ms"] = bench::milliseconds(sound.hand);
  state.counters["to_pull_ms"] = bench::milliseconds(sound.to_pull);
  state.counters["buffer_ms"] = bench::milliseconds(sound.buffer);
  state.counters["real_time"] = device.real_time() ? 1.0 : 0.0;
}

double worst(const std::vector<double>& values) { return *std::ranges::max_element(values); }

enum class Hand { PianoKey, Space, JumpByHand };

void LiveFirstSound(benchmark::State& state) {
  const auto hand = static_cast<Hand>(state.range(0));
  LiveEditor editor(two_songs);
  for (auto _ : state) {
    editor.app.stop_to_start();
    editor.app.release_held_keys();
    // Long enough for a released key's tail to have died away.
    editor.frames_for(std::chrono::seconds(1));
    editor.app.model().switch_song(hand == Hand::Space ? "loud" : "quiet");
    if (hand == Hand::JumpByHand) {
      editor.app.toggle_play_pause();
      editor.frames_for(std::chrono::milliseconds(300));
    }
    LiveEditor::FirstSound sound;
    switch (hand) {
      case Hand::PianoKey:
        sound = editor.time_to_sound([&] { editor.app.press_piano_key(SDL_SCANCODE_Z, 0); });
        break;
      case Hand::Space:
        sound = editor.time_to_sound([&] { editor.app.toggle_play_pause(); });
        break;
      case Hand::JumpByHand:
        sound = editor.time_to_sound([&] { editor.app.trigger_jump(0); });
        break;
    }
    report(state, sound, editor.device());
  }
}
BENCHMARK(LiveFirstSound)
    ->ArgName("piano0_space1_jump2")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("max", worst)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

// A piano key on the editor's standard large song (64 layers, 76,800 notes): the
// song's size must not come between the key and its sound.
void PianoKeyOnALargeSong(benchmark::State& state) {
  LiveEditor editor(bench::standard_song());
  for (auto _ : state) {
    editor.app.release_held_keys();
    editor.frames_for(std::chrono::seconds(1));
    report(state, editor.time_to_sound([&] { editor.app.press_piano_key(SDL_SCANCODE_Z, 0); }), editor.device());
  }
}
BENCHMARK(PianoKeyOnALargeSong)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("max", worst)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

// Forty layers of a hundred notes each, rendered on their threads while the mix of
// them plays.
constexpr int crowded_layers = 40;
constexpr int crowded_notes = 100;

void LiveMixKeepsUp(benchmark::State& state) {
  LiveEditor editor(bench::layered_song(crowded_layers, crowded_notes));
  for (auto _ : state) {
    editor.app.stop_to_start();
    editor.frames_for(std::chrono::milliseconds(500));
    editor.device().restart_counts();
    editor.app.toggle_play_pause();
    editor.frames_for(std::chrono::seconds(20));
  }
  const bench::PacedDevice& device = editor.device();
  state.counters["blocks"] = static_cast<double>(device.blocks());
  state.counters["underruns"] = static_cast<double>(device.underruns());
  state.counters["longest_pull_ms"] = bench::milliseconds(device.longest_pull());
  state.counters["mean_pull_ms"] = bench::milliseconds(device.mean_pull());
  state.counters["latest_wake_ms"] = bench::milliseconds(device.latest_wake());
  state.counters["real_time"] = device.real_time() ? 1.0 : 0.0;
}
BENCHMARK(LiveMixKeepsUp)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
