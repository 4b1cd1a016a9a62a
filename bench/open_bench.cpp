// Opening a large song as File > Open does (`io::load_path`: the read, the older-format
// check, the tab's state and its undo history), from a file of about 10 MB made from
// the render benchmark's MIDI song: imported as File > Import MIDI does, then played
// again after itself until its text is that long.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "eighth_note_midi.hpp"
#include "ostrel/track/midi/import.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"

namespace {

using ostrel::track::multisong::TrackDocument;

constexpr std::size_t document_bytes = 10'000'000;
constexpr float song_beats = tavrin::bench::eighth_note_bars * 4.0f;

// Each layer's notes and placements `passes` times, one song length after the other.
TrackDocument repeated(const TrackDocument& once, int passes) {
  TrackDocument document = once;
  for (auto& item : document.sections.layers.items) {
    auto& layer = item.value;
    const auto notes = layer.notes;
    const auto motifs = layer.motifs;
    for (int pass = 1; pass < passes; ++pass) {
      const float offset = static_cast<float>(pass) * song_beats;
      for (auto note : notes) {
        note.start += offset;
        layer.notes.push_back(std::move(note));
      }
      for (auto motif : motifs) {
        motif.start += offset;
        layer.motifs.push_back(std::move(motif));
      }
    }
  }
  return document;
}

// The imported song's text, repeated to at least `bytes`; empty when it does not import.
std::string song_text_of_size(std::size_t bytes) {
  const auto imported = ostrel::track::midi::song_from_midi(tavrin::bench::eighth_note_midi());
  if (!imported) return {};
  const std::size_t once = imported->document.serialize().size();
  for (int passes = static_cast<int>(bytes / once) + 1;; ++passes) {
    std::string text = repeated(imported->document, passes).serialize();
    if (text.size() >= bytes) return text;
  }
}

// A fresh folder holding the song's file; removed when done.
class SongFile {
 public:
  explicit SongFile(const std::string& text)
      : folder_(std::filesystem::temp_directory_path() / ("tavrin-open-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream(path()) << text;
  }
  ~SongFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  SongFile(const SongFile&) = delete;
  SongFile& operator=(const SongFile&) = delete;

  std::filesystem::path path() const { return folder_ / "long.track"; }

 private:
  std::filesystem::path folder_;
};

void OpenALargeDocument(benchmark::State& state) {
  const std::string text = song_text_of_size(document_bytes);
  if (text.empty()) {
    state.SkipWithError("the generated MIDI file did not import");
    return;
  }
  const SongFile file(text);
  for (auto _ : state) {
    state.PauseTiming();
    auto app = std::make_unique<tavrin::App>(tavrin::App::Bare{});
    state.ResumeTiming();
    tavrin::io::load_path(*app, file.path());
    state.PauseTiming();
    if (app->model().layers.empty()) {
      state.SkipWithError("the document did not open");
      return;
    }
    app.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(OpenALargeDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
