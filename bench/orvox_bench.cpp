/*
 * Times singing a fixed phrase with one voice, singing the same phrase as an ensemble, and solving
 * one glottal pulse. The two singing benchmarks build their notes and voice before the timed loop,
 * so the loop covers the rendering alone, and then hand the phrase's length to a shared report
 * that turns it into song seconds per second of running.
 */
#include "orvox/ensemble.hpp"
#include "orvox/sing/sing.hpp"
#include "orvox/sing/syllable.hpp"
#include "orvox/source.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>
#include <vector>

namespace {

constexpr float rate = 44100.0f;

// Eight seconds of sung phrase: sixteen half-second syllables of every kind of sound.
std::vector<orvox::sing::Note> phrase() {
  constexpr std::array<std::string_view, 16> words{"la", "sum", "ni", "tra", "o", "vek", "ho", "zan",
                                                    "bri", "u", "glo", "fi", "da", "mjr", "c\u00E4", "pt\u00F6"};
  std::vector<orvox::sing::Note> notes;
  float pitch = 196.0f;
  for (std::string_view word : words) {
    // Each syllable ends 6% above its start while the next starts only 3% above it, so the line
    // steps back between words: 196 to 207.76, then from 201.88.
    auto syllable = orvox::sing::syllable(word, pitch, pitch * 1.06f, 0.5f);
    // One unreadable syllable empties the whole phrase.
    if (!syllable) return {};
    notes.insert(notes.end(), syllable->begin(), syllable->end());
    pitch *= 1.03f;
  }
  return notes;
}

double sung_seconds(const std::vector<orvox::sing::Note>& notes) {
  double total = 0.0;
  for (const auto& note : notes) total += note.seconds;
  return total;
}

void report(benchmark::State& state, double seconds) {
  // kIsRate divides by the elapsed time: 8 seconds sung 10 times in 2 seconds gives 40.
  state.counters["song_seconds_per_second"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SingOneVoice(benchmark::State& state) {
  const auto notes = phrase();
  const auto voice = orvox::voice::Voice::from_str("female").value();
  for (auto _ : state) benchmark::DoNotOptimize(orvox::sing::sing(notes, voice, rate).value());
  report(state, sung_seconds(notes));
}
BENCHMARK(BM_SingOneVoice)->Unit(benchmark::kMillisecond);

void BM_SingEnsemble(benchmark::State& state) {
  const auto notes = phrase();
  // range(0) is the 4 given to Arg below.
  const orvox::ensemble::Ensemble choir{orvox::voice::Voice::from_str("male").value(),
                                        static_cast<std::uint64_t>(state.range(0)), 0.06f, 8.0f, 0.06f, 0.018f,
                                        0.015f};
  for (auto _ : state) benchmark::DoNotOptimize(orvox::ensemble::sing_ensemble(notes, choir, rate).value());
  report(state, sung_seconds(notes));
}
BENCHMARK(BM_SingEnsemble)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_SolveGlottalPulse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvox::source::PulseModel::solve(0.32f));
}
BENCHMARK(BM_SolveGlottalPulse)->Unit(benchmark::kMicrosecond);

}  // namespace
