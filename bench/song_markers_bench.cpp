/*
 * Times the parsing of a generated document whose one song holds 1,000, 10,000 or 100,000 markers,
 * and fits the growth of the time to the marker count. The text is built once per run, outside the
 * timed loop.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "ostrel/track/multisong/sections.hpp"

namespace {

using ostrel::track::multisong::TrackDocument;

// One song of `count` markers, each of its own name, written out of beat order.
std::string song_of_markers(std::size_t count) {
  std::string text = "# Songs\n\n## many\n@tempo 120\n";
  for (std::size_t i = 0; i < count; ++i) {
    // 7919 shares no factor with these counts, so each beat below count appears once: for 1,000
    // they run 0, 919, 838.
    text += "@marker " + std::to_string((i * 7919) % count) + " mark" + std::to_string(i) + "\n";
  }
  return text;
}

void BM_ReadSongMarkers(benchmark::State& state) {
  const std::string text = song_of_markers(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto document = TrackDocument::parse_with(text, false);
    if (!document) state.SkipWithError("the markers do not read");
    benchmark::DoNotOptimize(document);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSongMarkers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
