// Opening the song of a long MIDI file (imported as File > Import MIDI does and
// saved, about 10.4 MB; imported_midi_song.hpp) stage by stage: reading the file,
// reading its text into sections, making its tab away from the window's thread,
// showing the tab on the window's thread, and the first frame of the editor after it;
// and the whole open as File > Open does it, with the memory it leaves resident. The goal for the whole way to the
// first frame is 300 ms, and for what the window's thread does at most 100 ms a frame.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "headless_frames.hpp"
#include "imported_midi_song.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/open_reading.hpp"
#include "tavrin/ui/frame.hpp"

namespace {

namespace fs = std::filesystem;

// The song's file in a fresh folder, removed when done.
class ImportedSongFile {
 public:
  ImportedSongFile()
      : text_(tavrin::bench::imported_midi_song()),
        folder_(fs::temp_directory_path() / ("tavrin-open-stages-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(path(), std::ios::binary) << text_;
  }
  ~ImportedSongFile() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  ImportedSongFile(const ImportedSongFile&) = delete;
  ImportedSongFile& operator=(const ImportedSongFile&) = delete;

  fs::path path() const { return folder_ / "imported.track"; }
  const std::string& text() const { return text_; }

  void count(benchmark::State& state) const {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_.size()));
    state.counters["MB"] = static_cast<double>(text_.size()) / 1e6;
  }

 private:
  std::string text_;
  fs::path folder_;
};

double resident_mb() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// The heap in use, whatever of it the allocator has yet to give back to the system.
double heap_in_use_mb() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

void frame(bench::HeadlessFrames& frames, tavrin::App& app) {
  frames.draw({}, [&] {
    tavrin::WindowFrame each;
    tavrin::ui::window_ui(app, frames.widgets(), each);
  });
}

void OpenStageReadTheFile(benchmark::State& state) {
  const ImportedSongFile file;
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::io::read_document_text(file.path()));
  file.count(state);
}
BENCHMARK(OpenStageReadTheFile)->Unit(benchmark::kMillisecond);

// The reader alone: the text read into the sections of the song format, checked.
void OpenStageReadTheSections(benchmark::State& state) {
  const ImportedSongFile file;
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::edit_song::parse_document(file.text()));
  file.count(state);
}
BENCHMARK(OpenStageReadTheSections)->Unit(benchmark::kMillisecond);

// What the thread of the open does after the read: the format check, the model and
// the tab with its undo history.
void OpenStageMakeTheTab(benchmark::State& state) {
  const ImportedSongFile file;
  for (auto _ : state) {
    auto reading = tavrin::io::reading_of_text(file.path(), file.text(), tavrin::io::OlderFiles::HoldBack);
    if (!std::holds_alternative<tavrin::PreparedTab>(reading)) {
      state.SkipWithError("the song did not read");
      return;
    }
    state.PauseTiming();
    { const auto dropped = std::move(reading); }
    state.ResumeTiming();
  }
  file.count(state);
}
BENCHMARK(OpenStageMakeTheTab)->Unit(benchmark::kMillisecond);

// Each iteration on a fresh editor: `prepare` untimed, `timed` timed, then the
// editor dropped untimed and its memory given back to the system, so that the next
// iteration writes into fresh pages as the first open of a session does (reusing
// the pages of the last open made it several times faster than any user sees it);
// the run ends with an error when the song did not open.
template <typename Prepare, typename Timed>
void on_fresh_editors(benchmark::State& state, Prepare prepare, Timed timed) {
  for (auto _ : state) {
    state.PauseTiming();
    auto app = std::make_unique<tavrin::App>(tavrin::App::Bare{});
    bench::HeadlessFrames frames;
    prepare(*app, frames);
    state.ResumeTiming();
    timed(*app, frames);
    state.PauseTiming();
    const bool opened = !app->model().layers.empty();
    app.reset();
    ::malloc_trim(0);
    state.ResumeTiming();
    if (!opened) {
      state.SkipWithError("the document did not open");
      return;
    }
  }
}

// What the window's thread does once the tab is made: the frame's poll that shows it.
void OpenStageShowTheTab(benchmark::State& state) {
  const ImportedSongFile file;
  on_fresh_editors(
      state,
      [&](tavrin::App& app, bench::HeadlessFrames&) {
        tavrin::io::start_open(app, file.path());
        while (!app.files->opening.front().reading.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      [](tavrin::App& app, bench::HeadlessFrames&) { tavrin::io::poll_opens(app); });
  file.count(state);
}
BENCHMARK(OpenStageShowTheTab)->Unit(benchmark::kMillisecond);

// The first frame after the song opened, and the heap it leaves held.
void FirstFrameOfTheImportedSong(benchmark::State& state) {
  const ImportedSongFile file;
  double heap_before = 0.0;
  double heap = 0.0;
  on_fresh_editors(
      state,
      [&](tavrin::App& app, bench::HeadlessFrames&) {
        tavrin::io::load_path(app, file.path());
        heap_before = heap_in_use_mb();
      },
      [&](tavrin::App& app, bench::HeadlessFrames& frames) {
        frame(frames, app);
        heap = heap_in_use_mb() - heap_before;
      });
  file.count(state);
  state.counters["heap_MB"] = heap;
}
BENCHMARK(FirstFrameOfTheImportedSong)->Unit(benchmark::kMillisecond);

// The whole open as File > Open does it, to its first frame, and the memory it
// leaves resident and the heap it holds beside the empty editor's.
void OpenTheImportedSongToItsFirstFrame(benchmark::State& state) {
  const ImportedSongFile file;
  double before = 0.0;
  double resident = 0.0;
  double heap_before = 0.0;
  double heap = 0.0;
  on_fresh_editors(
      state,
      [&](tavrin::App& app, bench::HeadlessFrames& frames) {
        frame(frames, app);
        before = resident_mb();
        heap_before = heap_in_use_mb();
      },
      [&](tavrin::App& app, bench::HeadlessFrames& frames) {
        tavrin::io::load_path(app, file.path());
        frame(frames, app);
        resident = resident_mb() - before;
        heap = heap_in_use_mb() - heap_before;
      });
  file.count(state);
  state.counters["resident_MB"] = resident;
  state.counters["heap_MB"] = heap;
}
BENCHMARK(OpenTheImportedSongToItsFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
