// Rendering an imported MIDI song of 16 tracks, 90 bars of eighth notes at 120
// beats per minute, to a stereo mix, one thread per layer: seconds of song
// rendered per CPU-second and per wall-second, and the peak memory against the
// layer buffers the render must hold. Run under `taskset -c 0` and `taskset -c
// 0-7` to compare one core with eight.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>

#include "eighth_note_midi.hpp"
#include "ostrel/track/export.hpp"
#include "ostrel/track/midi/import.hpp"
#include "ostrel/track/multisong/song_program.hpp"

namespace {

using ostrel::track::multisong::SongProgram;

// The imported song with its instrument bank resolved, as the player gets it.
const SongProgram& midi_song() {
  static const SongProgram program = [] {
    const auto imported = ostrel::track::midi::song_from_midi(tavrin::bench::eighth_note_midi());
    if (!imported) return SongProgram{};
    auto resolved = SongProgram::from_sources("bench.track", {{"bench.track", imported->document.serialize()}});
    return resolved ? std::move(*resolved) : SongProgram{};
  }();
  return program;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peak_resident_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The bytes of every layer buffer of one render, which any render must hold at once.
double layer_buffer_megabytes(const SongProgram& program) {
  const auto stems = ostrel::track::song_export::render_song_stems_with(program.document.sections, program.entry,
                                                                        std::nullopt, true);
  double bytes = 0.0;
  if (stems) {
    for (const auto& stem : *stems) bytes += static_cast<double>(stem.size() * sizeof(float));
  }
  return bytes / (1024.0 * 1024.0);
}

void BM_RenderMidiSongToStereo(benchmark::State& state) {
  const SongProgram& program = midi_song();
  if (program.entry.empty()) {
    state.SkipWithError("the generated MIDI file did not import");
    return;
  }
  double audio = 0.0;
  double cpu = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    const double cpu_start = cpu_seconds();
    const auto wall_start = std::chrono::steady_clock::now();
    const auto mix = ostrel::track::song_export::render_song_stereo(program.document.sections, program.entry,
                                                                   std::nullopt);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    cpu += cpu_seconds() - cpu_start;
    if (!mix) {
      state.SkipWithError(mix.error().message().c_str());
      return;
    }
    audio += static_cast<double>(mix->size()) / (2.0 * 44100.0);
    benchmark::DoNotOptimize(mix->data());
  }
  const double buffers = layer_buffer_megabytes(program);
  state.counters["song_seconds"] = audio / static_cast<double>(state.iterations());
  state.counters["layers"] = static_cast<double>(program.document.sections.layers.items.size());
  state.counters["realtime_per_cpu_s"] = audio / cpu;
  state.counters["realtime_per_wall_s"] = audio / wall;
  state.counters["peak_rss_mb"] = peak_resident_megabytes();
  state.counters["layer_buffers_mb"] = buffers;
  state.counters["peak_over_buffers"] = peak_resident_megabytes() / buffers;
}
BENCHMARK(BM_RenderMidiSongToStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
