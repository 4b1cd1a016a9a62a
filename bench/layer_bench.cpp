/*
 * Times reading and writing one large song layer as text. Both benchmarks use the same generated
 * lines: the reading one parses them anew in each iteration, while the writing one parses them
 * once before timing starts and then only serializes the result into a new string. Both report
 * their rate in notes, so the two figures can be compared.
 */
#include "ostrel/track/multisong/layer.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using ostrel::track::multisong::Layer;

constexpr int note_count = 100'000;

// A layer block of directives and 100,000 note lines with a mix of options,
// every tenth note with a pitch curve line under it.
quillet::TextLines layer_lines() {
  quillet::TextLines lines{"@volume 0.8 @pan -0.25 @effect reverb 0.5 0.5 0.3 @effect lowpass 8000"};
  for (int i = 0; i < note_count; ++i) {
    // Four notes share a beat, and the quarter is written in hundredths: note 7 starts at "1.75",
    // note 8 at "2.0".
    const std::string start = std::to_string(i / 4) + "." + std::to_string(i % 4 * 25);
    std::string line = "lead " + start + " " + std::to_string(i % 24 - 12) + " 0.25";
    switch (i % 5) {
      case 1: line += " volume 0.7"; break;
      case 2: line += " glide 2 linear"; break;
      case 3: line += " \"la\" vol-ramp 0.5"; break;
      case 4: line += " arpeggio 0 4 7 rate 8 repeat 2"; break;
      default: break;
    }
    lines.push_back(line);
    // A multiple of ten is also a multiple of five, so the curve line follows only notes without
    // options. It adds a line but no note, which is why the reader must return exactly note_count
    // notes.
    if (i % 10 == 0) lines.push_back("  pitch 0 0, 0.5 1 linear, 1 0");
  }
  return lines;
}

void BM_LayerRead(benchmark::State& state) {
  const quillet::TextLines lines = layer_lines();
  for (auto _ : state) {
    auto layer = Layer::parse(lines);
    if (!layer || layer->notes.size() != note_count) state.SkipWithError("layer did not read");
    benchmark::DoNotOptimize(layer);
  }
  state.SetItemsProcessed(state.iterations() * note_count);
}
BENCHMARK(BM_LayerRead)->Unit(benchmark::kMillisecond);

void BM_LayerWrite(benchmark::State& state) {
  const auto layer = Layer::parse(layer_lines());
  if (!layer) {
    state.SkipWithError("layer did not read");
    return;
  }
  for (auto _ : state) {
    std::string out;
    layer->serialize(out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * note_count);
}
BENCHMARK(BM_LayerWrite)->Unit(benchmark::kMillisecond);

}  // namespace
