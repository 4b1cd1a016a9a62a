/*
 * Measures how fast `tamsel::split_white_space` gets through one long line, a thousand repeats
 * mixing plain spaces, a U+3000 space and a tab.
 */
#include "tamsel/unicode.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_SplitWhiteSpace(benchmark::State& state) {
  std::string line;
  for (int i = 0; i < 1000; ++i) line += "note 1.5 0.25 \u3000lyric\t";
  for (auto _ : state) benchmark::DoNotOptimize(tamsel::split_white_space(line));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_SplitWhiteSpace);

}  // namespace
