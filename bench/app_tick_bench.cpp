// The editor's per-frame work on a large document: a tick with nothing to do, and
// the commit of one edit (the model written out and published to its shared text).

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "uikit/context.hpp"

namespace {

constexpr std::size_t document_bytes = 1'000'000;

// About `bytes` of song text: one song over layers of short notes.
std::string song_of_size(std::size_t bytes) {
  std::string layers = "# Layers\n\n";
  std::string song = "# Songs\n\n## big\n@tempo 120\n";
  for (int layer = 0; layers.size() < bytes; ++layer) {
    const std::string name = "lane " + std::to_string(layer);
    song.append("@layer ").append(name).append("\n");
    layers.append("## ").append(name).append("\n");
    for (int note = 0; note < 2000 && layers.size() < bytes; ++note) {
      layers.append("beep ").append(std::to_string(note)).append(" ").append(std::to_string(note % 24)).append(" 0.5\n");
    }
    layers += "\n";
  }
  return song + "\n" + layers + "# Sounds\n\n## beep\nsine 1\n";
}

// An editor with the large document open from a file of a fresh folder.
class LargeEditor {
 public:
  LargeEditor() : folder_(std::filesystem::temp_directory_path() / ("tavrin-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    const std::filesystem::path file = folder_ / "big.track";
    std::ofstream(file) << song_of_size(document_bytes);
    imgui_ = ImGui::CreateContext();
    widgets_.make_current();
    tavrin::io::load_path(app, file);
  }
  ~LargeEditor() {
    ImGui::DestroyContext(imgui_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  LargeEditor(const LargeEditor&) = delete;
  LargeEditor& operator=(const LargeEditor&) = delete;

  uikit::Context& widgets() { return widgets_; }

  tavrin::App app{tavrin::App::Bare{}};

 private:
  std::filesystem::path folder_;
  ImGuiContext* imgui_;
  uikit::Context widgets_;
};

void TickOfALargeDocumentWithNothingToDo(benchmark::State& state) {
  LargeEditor editor;
  tavrin::WindowFrame frame;
  tavrin::ui::tick(editor.app, editor.widgets(), frame);
  for (auto _ : state) {
    tavrin::WindowFrame each;
    tavrin::ui::tick(editor.app, editor.widgets(), each);
    benchmark::DoNotOptimize(each);
  }
  state.counters["bytes"] = static_cast<double>(editor.app.source_text().size());
}
BENCHMARK(TickOfALargeDocumentWithNothingToDo)->Unit(benchmark::kMillisecond);

void CommitOfAnEditOnALargeDocument(benchmark::State& state) {
  LargeEditor editor;
  float bpm = 100.0f;
  for (auto _ : state) {
    editor.app.model().bpm = (bpm += 1.0f);
    editor.app.reserialize();
  }
}
BENCHMARK(CommitOfAnEditOnALargeDocument)->Unit(benchmark::kMillisecond);

// One note moved in one layer: that layer is written again, the others are kept.
void CommitOfANoteEditOnALargeDocument(benchmark::State& state) {
  LargeEditor editor;
  float pitch = 0.0f;
  for (auto _ : state) {
    editor.app.model().layers.at(3).notes.edit().at(100).pitch = (pitch += 1.0f);
    editor.app.reserialize();
  }
}
BENCHMARK(CommitOfANoteEditOnALargeDocument)->Unit(benchmark::kMillisecond);

// The frame after an edit, which takes the edit into the undo history.
void TickAfterAnEditOnALargeDocument(benchmark::State& state) {
  LargeEditor editor;
  tavrin::WindowFrame first;
  tavrin::ui::tick(editor.app, editor.widgets(), first);
  float pitch = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    editor.app.model().layers.at(3).notes.edit().at(100).pitch = (pitch += 1.0f);
    editor.app.reserialize();
    state.ResumeTiming();
    tavrin::WindowFrame each;
    tavrin::ui::tick(editor.app, editor.widgets(), each);
  }
}
BENCHMARK(TickAfterAnEditOnALargeDocument)->Unit(benchmark::kMillisecond);

}  // namespace
