// What playback holds and spends: the standard load (ten minutes, 64 layers) played
// through a stand-in for the device, its peak resident memory and the processor
// time of the process while it plays and while it stands paused; and 2,000 layers of
// one note each over eight seconds, with their peak memory, how late the first
// sound comes and the frames the mix stood silent for want of its render; and an hour
// of singing on one layer, its peak memory and how late it starts. The goals:
// at most 300 MB for the standard load whatever its length, nothing rendered while
// paused beyond the look-ahead, no block missed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "layered_song.hpp"
#include "ostrel/system.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "paced_device.hpp"
#include "process_use.hpp"
#include "sung_song.hpp"

namespace {

using Clock = std::chrono::steady_clock;

using bench::peak_resident_mb;
using bench::process_cpu_seconds;
using bench::reset_peak_resident;

ostrel::track::multisong::SongProgram program_of(const std::string& text, const std::string& song) {
  auto program = ostrel::track::multisong::SongProgram::from_sources("bench.track", {{"bench.track", text}});
  return {std::move(program->document), song, std::nullopt};
}

// Updates at 60 a second for that long; the share of a core the process used.
double play_for(ostrel::track::player::song_player::SongPlayer& player, ostrel::system::SoundSystem& audio,
                std::chrono::milliseconds length) {
  const double cpu = process_cpu_seconds();
  const auto start = Clock::now();
  while (Clock::now() - start < length) {
    (void)player.update(audio);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return (process_cpu_seconds() - cpu) / std::chrono::duration<double>(Clock::now() - start).count();
}

// A song set playing through the paced device, the peak resident memory counted
// from just before.
struct DevicePlayback {
  DevicePlayback(const std::string& text, const std::string& song) {
    reset_peak_resident();
    start = Clock::now();
    device.arm();
    (void)player.play(audio, program_of(text, song));
  }
  ~DevicePlayback() { player.stop(); }
  DevicePlayback(const DevicePlayback&) = delete;
  DevicePlayback& operator=(const DevicePlayback&) = delete;

  double play_for(std::chrono::milliseconds length) { return ::play_for(player, audio, length); }
  // Plays until the device hears the first sound, for at most `most`.
  void play_until_heard(std::chrono::seconds most) {
    while (!device.heard() && Clock::now() - start < most) (void)play_for(std::chrono::milliseconds(16));
  }
  double first_sound_ms() const {
    const auto heard = device.heard();
    return bench::milliseconds((heard ? heard->out : Clock::now()) - start);
  }

  ostrel::system::SoundSystem audio = ostrel::system::SoundSystem::pulled_by_hand();
  bench::PacedDevice device{audio, ostrel::system::requested_buffer_frames};
  ostrel::track::player::song_player::SongPlayer player;
  Clock::time_point start;
};

void StandardSongPlaybackMemory(benchmark::State& state) {
  const std::string text = bench::standard_song();
  for (auto _ : state) {
    DevicePlayback playback(text, "big");
    const double playing = playback.play_for(std::chrono::seconds(10));
    playback.player.pause();
    (void)playback.play_for(std::chrono::milliseconds(500));
    const double paused = playback.play_for(std::chrono::seconds(3));
    state.counters["peak_resident_mb"] = peak_resident_mb();
    state.counters["cores_playing"] = playing;
    state.counters["cores_paused"] = paused;
    state.counters["first_sound_ms"] = playback.first_sound_ms();
    state.counters["missed_frames"] = static_cast<double>(playback.player.render_misses());
    state.counters["late_blocks"] = static_cast<double>(playback.device.underruns());
  }
}
BENCHMARK(StandardSongPlaybackMemory)->Iterations(1)->Unit(benchmark::kSecond);

// 2,000 layers, each one note of half a beat somewhere in 16 beats at 120 bpm.
std::string one_note_layers() {
  std::string song = "# Songs\n\n## many\n@tempo 120\n@length 16\n";
  std::string layers = "# Layers\n\n";
  for (int layer = 0; layer < 2000; ++layer) {
    song += "@layer l" + std::to_string(layer) + "\n";
    layers += "## l" + std::to_string(layer) + "\nbeep " + std::to_string((layer * 7) % 32 / 2.0) + " " +
              std::to_string(layer % 24) + " 0.5\n\n";
  }
  return song + "\n" + layers + "# Sounds\n\n## beep\nsine 1\n";
}

void ManyOneNoteLayersPlayback(benchmark::State& state) {
  const std::string text = one_note_layers();
  for (auto _ : state) {
    DevicePlayback playback(text, "many");
    playback.play_until_heard(std::chrono::seconds(20));
    const double first_sound_ms = playback.first_sound_ms();
    const std::uint64_t missed_at_start = playback.player.render_misses();
    playback.device.restart_counts();
    const double cores = playback.play_for(std::chrono::seconds(8));
    state.counters["peak_resident_mb"] = peak_resident_mb();
    state.counters["first_sound_ms"] = first_sound_ms;
    state.counters["missed_frames_after_start"] = static_cast<double>(playback.player.render_misses() - missed_at_start);
    state.counters["late_blocks"] = static_cast<double>(playback.device.underruns());
    state.counters["blocks"] = static_cast<double>(playback.device.blocks());
    state.counters["longest_pull_ms"] = bench::milliseconds(playback.device.longest_pull());
    state.counters["mean_pull_ms"] = bench::milliseconds(playback.device.mean_pull());
    state.counters["cores_playing"] = cores;
  }
}
BENCHMARK(ManyOneNoteLayersPlayback)->Iterations(1)->Unit(benchmark::kSecond);

// An hour of singing on one layer played for sixteen seconds from its start: how
// late its first sound comes, what it holds and the frames the mix stood silent for
// want of its render, the more so where a long phrase begins.
void sung_hour_playback(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    DevicePlayback playback(text, "sung");
    playback.play_until_heard(std::chrono::seconds(120));
    const double first_sound_ms = playback.first_sound_ms();
    const std::uint64_t missed_at_start = playback.player.render_misses();
    (void)playback.play_for(std::chrono::seconds(16));
    state.counters["peak_resident_mb"] = peak_resident_mb();
    state.counters["first_sound_ms"] = first_sound_ms;
    state.counters["missed_frames_after_start"] = static_cast<double>(playback.player.render_misses() - missed_at_start);
  }
}

void HourOfShortSungPhrasesPlayback(benchmark::State& state) {
  sung_hour_playback(state, bench::hour_of_short_phrases());
}
BENCHMARK(HourOfShortSungPhrasesPlayback)->Iterations(1)->Unit(benchmark::kSecond);

void HourOfLongestSungPhrasesPlayback(benchmark::State& state) {
  sung_hour_playback(state, bench::hour_of_longest_phrases());
}
BENCHMARK(HourOfLongestSungPhrasesPlayback)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
