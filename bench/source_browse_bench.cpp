// The Source and Browse panels on the frame: typing a character into a document of
// 5,000 lines, an idle Source frame, and Browse frames while the catalogue of a tree
// of 10,000 files with link loops is scanned (the slowest of those frames counted).

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_frames.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/browse/browse_panel.hpp"
#include "tavrin/ui/browse/quick_import.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/source/source_view.hpp"
#include "thread_cpu.hpp"

namespace {

namespace fs = std::filesystem;

// A song of about `lines` lines: layers of short notes.
std::string song_of_lines(int lines) {
  std::string song = "# Songs\n\n## big\n@tempo 120\n";
  std::string layers = "# Layers\n\n";
  for (int layer = 0, written = 0; written < lines; ++layer) {
    const std::string name = "lane" + std::to_string(layer);
    song += "@layer " + name + "\n";
    layers += "## " + name + "\n";
    for (int note = 0; note < 500 && written < lines; ++note, ++written) {
      layers += "beep " + std::to_string(note) + " " + std::to_string(note % 24) + " 0.5\n";
    }
    layers += "\n";
  }
  return song + "\n" + layers + "# Sounds\n\n## beep\nsine 1\n";
}

class Editor {
 public:
  Editor() : folder_(fs::temp_directory_path() / ("tavrin-bench-panels-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
  }
  ~Editor() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  const fs::path& folder() const { return folder_; }

  // One frame: the tick, then the panel body.
  template <typename Body>
  void frame(std::string_view typed, Body body) {
    frames_.frame(typed, [&] {
      tavrin::WindowFrame window;
      tavrin::ui::tick(app, frames_.widgets(), window);
      body();
    });
  }

 private:
  fs::path folder_;
  bench::HeadlessFrames frames_;

 public:
  tavrin::App app{tavrin::App::Bare{}};
};

void source_frame(Editor& editor, std::string_view typed) {
  editor.frame(typed, [&] { tavrin::ui::source::source_content(editor.app); });
}

// With the editor holding the keys, its caret in the middle of the text.
void open_large_song(Editor& editor) {
  const fs::path file = editor.folder() / "big.track";
  std::ofstream(file) << song_of_lines(5000);
  tavrin::io::load_path(editor.app, file);
  editor.app.text_editor.request_focus();
  source_frame(editor, "");
  source_frame(editor, "");
  editor.app.text_editor.caret = editor.app.text_editor.anchor = editor.app.published_text().size() / 2;
  source_frame(editor, "x");  // the first change indexes every word
}

void SourceFrameTypingACharacterIn5000Lines(benchmark::State& state) {
  Editor editor;
  open_large_song(editor);
  const std::size_t before = editor.app.source_draft ? editor.app.source_draft->size() : 0;
  for (auto _ : state) source_frame(editor, "x");
  if (!editor.app.source_draft || editor.app.source_draft->size() <= before) {
    state.SkipWithError("the typed characters did not arrive");
  }
  state.counters["lines"] = static_cast<double>(std::ranges::count(editor.app.published_text(), '\n'));
}
BENCHMARK(SourceFrameTypingACharacterIn5000Lines)->Unit(benchmark::kMillisecond);

void SourceFrameIdleWith5000Lines(benchmark::State& state) {
  Editor editor;
  const fs::path file = editor.folder() / "big.track";
  std::ofstream(file) << song_of_lines(5000);
  tavrin::io::load_path(editor.app, file);
  source_frame(editor, "");
  for (auto _ : state) source_frame(editor, "");
}
BENCHMARK(SourceFrameIdleWith5000Lines)->Unit(benchmark::kMillisecond);

// 100 folders of 100 `.track` files each, every folder with a link back to the root
// and one to itself.
void tree_with_link_loops(const fs::path& root) {
  for (int folder = 0; folder < 100; ++folder) {
    const fs::path path = root / ("group " + std::to_string(folder / 10)) / ("set " + std::to_string(folder));
    fs::create_directories(path);
    for (int file = 0; file < 100; ++file) {
      // Appended rather than prefixed: GCC 12 warns wrongly about a literal put in front
      // of a string at -O3.
      std::string name = "f";
      name += std::to_string(file) + ".track";
      std::ofstream(path / name) << "# Sounds\n\n## s" << file << "\nsine 1\n";
    }
    fs::create_directory_symlink(root, path / "to root");
    fs::create_directory_symlink(path, path / "to itself");
  }
}

// Browse frames, the quick import menu open, while the scan runs on its worker: the
// slowest frame counted in processor time of this thread, the one that draws (the
// wall time of a frame on a loaded machine also counts the time it waits its turn).
void BrowseFrameWhileTheCatalogueScans(benchmark::State& state) {
  Editor editor;
  const fs::path root = editor.folder() / "library";
  tree_with_link_loops(root);
  editor.app.settings.folders = {root};
  double slowest = 0.0;
  double slowest_wall = 0.0;
  std::size_t scans = 0;
  std::size_t frames_while_scanning = 0;
  for (auto _ : state) {
    if (!editor.app.catalog_scan.pending()) {
      editor.app.catalog_scan.start(editor.app.settings);
      ++scans;
    }
    const double cpu = bench::thread_cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    editor.frame("", [&] {
      tavrin::ui::browse::browse_content(editor.app);
      if (ImGui::BeginMenu("Import")) {
        tavrin::ui::browse::quick_import_menu(editor.app, true);
        ImGui::EndMenu();
      }
    });
    slowest = std::max(slowest, bench::thread_cpu_ms() - cpu);
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    slowest_wall = std::max(slowest_wall, wall.count());
    frames_while_scanning += editor.app.catalog_scan.pending() ? 1 : 0;
  }
  state.counters["slowest_frame_cpu_ms"] = slowest;
  state.counters["slowest_frame_wall_ms"] = slowest_wall;
  state.counters["frames_while_scanning"] = static_cast<double>(frames_while_scanning);
  state.counters["scans"] = static_cast<double>(scans);
  state.counters["catalogue"] = static_cast<double>(editor.app.catalog.size());
}
BENCHMARK(BrowseFrameWhileTheCatalogueScans)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The whole scan, off the frame, for scale.
void CatalogueScanOf10000FilesWithLinkLoops(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("tavrin-bench-scan-" + std::to_string(::getpid()));
  tree_with_link_loops(root);
  tavrin::settings::Settings settings;
  settings.folders = {root};
  std::size_t found = 0;
  for (auto _ : state) found = tavrin::settings::scan_catalog(settings).size();
  state.counters["files"] = static_cast<double>(found);
  std::error_code ignored;
  fs::remove_all(root, ignored);
}
BENCHMARK(CatalogueScanOf10000FilesWithLinkLoops)->Unit(benchmark::kMillisecond);

}  // namespace
