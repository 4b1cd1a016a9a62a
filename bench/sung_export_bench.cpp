// Exporting an hour of singing on one layer to a WAV file: its peak resident memory
// and the wall and processor seconds it takes, for short phrases and for phrases of
// almost ten minutes back to back. The goal: at most 500 MB either way, for a song
// whose sung audio alone is 635 MB, and no slower than singing every phrase once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ostrel/track/export.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "process_use.hpp"
#include "sung_song.hpp"

namespace {

void export_singing(benchmark::State& state, const std::string& text) {
  const auto program = ostrel::track::multisong::SongProgram::from_sources("bench.track", {{"bench.track", text}});
  if (!program) {
    state.SkipWithError("the sung song did not read");
    return;
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tavrin-sung-bench-" + std::to_string(::getpid()) + ".wav");
  for (auto _ : state) {
    bench::reset_peak_resident();
    const double cpu = bench::process_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    const auto exported = ostrel::track::song_export::export_wav(program->document.sections, "sung", std::nullopt, file);
    state.counters["wall_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_s"] = bench::process_cpu_seconds() - cpu;
    state.counters["peak_resident_mb"] = bench::peak_resident_mb();
    if (!exported) {
      state.SkipWithError(exported.error().message().c_str());
      return;
    }
    state.counters["wav_mb"] = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    std::filesystem::remove(file);
  }
}

void HourOfShortSungPhrasesExport(benchmark::State& state) { export_singing(state, bench::hour_of_short_phrases()); }
BENCHMARK(HourOfShortSungPhrasesExport)->Iterations(1)->Unit(benchmark::kSecond);

void HourOfLongestSungPhrasesExport(benchmark::State& state) {
  export_singing(state, bench::hour_of_longest_phrases());
}
BENCHMARK(HourOfLongestSungPhrasesExport)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
