// The editor's frames over two songs whose notes crowd their pitch rows, opened as
// File > Open does: 100,000 identical notes on one row (about 1.1 MB of text), and
// 320,000 placements of a four-note arpeggio motif, each note held for eight beats,
// which the sheet shows as about 1.3 million ghost notes over four rows. Measured in
// processor time of the window's thread: the first frame after the file was read on
// the open's thread (the frame that shows its tab), a frame while idle, and the frame
// after a one-note edit. The goal for every frame, the first among them, is at most
// 100 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "headless_frames.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/sheet/note_cache.hpp"
#include "thread_cpu.hpp"

namespace {

namespace fs = std::filesystem;

std::string identical_notes() {
  std::string text = "# Songs\n\n## song\n@layer row\n\n# Layers\n\n## row\n";
  for (int note = 0; note < 100'000; ++note) text += "beep 0 0 1\n";
  return text.append("\n# Sounds\n\n## beep\nsine 1\n");
}

std::string arpeggio_placements() {
  std::string text = "# Songs\n\n## song\n@layer arpeggios\n\n# Layers\n\n## arpeggios\nbeep 0 30 1\n";
  for (int placed = 0; placed < 320'000; ++placed) {
    text.append("motif arp ").append(std::to_string(placed / 4)).append(".").append(std::to_string(placed % 4 * 25));
    text.append(" beep\n");
  }
  return text.append("\n# Motifs\n\n## arp\n0 0 8\n0.0625 4 8\n0.125 8 8\n0.1875 12 8\n\n# Sounds\n\n## beep\nsine 1\n");
}

// The editor with the song read on the open's thread as File > Open reads it, its
// frames drawn headless: the first of them shows the song's tab.
class CrowdedEditor {
 public:
  explicit CrowdedEditor(const std::string& text)
      : folder_(fs::temp_directory_path() / ("tavrin-crowded-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "crowded.track") << text;
    bytes_ = text.size();
    app.tab_sheet = tavrin::ui::sheet::NoteCache::of_tab;  // as the editor's window has it
    const auto asked = std::chrono::steady_clock::now();
    tavrin::io::start_open(app, folder_ / "crowded.track");
    while (!app.files->opening.front().reading.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    reading_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
  }
  ~CrowdedEditor() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  CrowdedEditor(const CrowdedEditor&) = delete;
  CrowdedEditor& operator=(const CrowdedEditor&) = delete;

  // The wall time from the open asked for to its tab made on the open's thread.
  double reading_ms() const { return reading_ms_; }

  tavrin::App app{tavrin::App::Bare{}};

  // The processor time of this thread the frame took, in milliseconds.
  double frame() {
    const double before = bench::thread_cpu_ms();
    frames_.draw({.display = {1600.0f, 900.0f}, .pointer = {800.0f, 400.0f + nudge_}}, [&] {
      tavrin::WindowFrame each;
      tavrin::ui::window_ui(app, frames_.widgets(), each);
    });
    nudge_ = nudge_ == 0.0f ? 1.0f : 0.0f;
    return bench::thread_cpu_ms() - before;
  }
  void count(benchmark::State& state, double first_frame_ms) const {
    state.counters["first_frame_ms"] = first_frame_ms;
    state.counters["MB"] = static_cast<double>(bytes_) / 1e6;
    if (app.sheet_notes) state.counters["sheet_notes"] = static_cast<double>(app.sheet_notes->in_order().size());
  }

 private:
  fs::path folder_;
  std::size_t bytes_ = 0;
  double reading_ms_ = 0.0;
  bench::HeadlessFrames frames_;
  float nudge_ = 0.0f;
};

template <typename Between>
void crowded_frames(benchmark::State& state, const std::string& text, Between between) {
  CrowdedEditor editor(text);
  const double first = editor.frame();
  editor.frame();
  for (auto _ : state) {
    between(editor.app);
    state.SetIterationTime(editor.frame() / 1e3);
  }
  editor.count(state, first);
}

// The first frame alone, each on a fresh editor: what the window's thread does to
// show the tab of the song read and draw it.
void ArpeggioFirstFrameAfterOpening(benchmark::State& state) {
  const std::string text = arpeggio_placements();
  double reading = 0.0;
  for (auto _ : state) {
    CrowdedEditor editor(text);
    const double first = editor.frame();
    state.SetIterationTime(first / 1e3);
    reading = std::max(reading, editor.reading_ms());
    if (editor.app.model().layers.empty()) state.SkipWithError("the song did not open");
  }
  state.counters["slowest_reading_ms"] = reading;
}
BENCHMARK(ArpeggioFirstFrameAfterOpening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void idle(tavrin::App&) {}

// The first note of the first layer moved by a semitone and back, committed as the
// sheet's edits commit.
void one_note_edit(tavrin::App& app) {
  const float pitch = app.model().layers[0].notes[0].pitch;
  app.sheet_set_pitch(0, 0, pitch == 0.0f ? 1.0f : 0.0f);
  app.reserialize();
}

void CrowdedRowIdleFrame(benchmark::State& state) { crowded_frames(state, identical_notes(), idle); }
BENCHMARK(CrowdedRowIdleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void CrowdedRowFrameAfterAnEdit(benchmark::State& state) { crowded_frames(state, identical_notes(), one_note_edit); }
BENCHMARK(CrowdedRowFrameAfterAnEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void ArpeggioIdleFrame(benchmark::State& state) { crowded_frames(state, arpeggio_placements(), idle); }
BENCHMARK(ArpeggioIdleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void ArpeggioFrameAfterAnEdit(benchmark::State& state) { crowded_frames(state, arpeggio_placements(), one_note_edit); }
BENCHMARK(ArpeggioFrameAfterAnEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
