// Moving a large sheet selection with the arrow keys: a nudge of 1,000 selected
// notes on a song of 5,000, the commit of the edit included.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "layered_song.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"

namespace {

constexpr int layers = 5;
constexpr int notes_per_layer = 1000;

void NudgeOfAThousandSelectedNotes(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavrin-nudge-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "big.track";
  std::ofstream(file) << bench::layered_song(layers, notes_per_layer);
  tavrin::App app{tavrin::App::Bare{}};
  tavrin::io::load_path(app, file);
  // Every fifth note of every layer.
  for (std::size_t layer = 0; layer < layers; ++layer) {
    for (std::size_t note = 0; note < notes_per_layer; note += 5) app.sheet_selection.emplace(layer, note);
  }
  float step = 1.0f;
  for (auto _ : state) {
    app.sheet_nudge_selection(step, 0.0f);
    step = -step;
  }
  state.counters["notes"] = static_cast<double>(app.sheet_selection.size());
  // One published text per nudge: the commit wrote every time.
  state.counters["published"] = static_cast<double>(app.doc.handle()->version());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(NudgeOfAThousandSelectedNotes)->Unit(benchmark::kMillisecond);

}  // namespace
