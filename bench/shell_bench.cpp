// One frame of the editor's shell as the program draws it: the top bar, a document
// dock of 10 tabs, the song dock and a panel dock of 50 panes, laid out and drawn by
// Dear ImGui without a GPU.

#include <benchmark/benchmark.h>

#include <string>

#include "headless_frames.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/frame.hpp"

namespace {

using tavrin::panels::PanelKind;
using tavrin::panels::SheetSubject;

constexpr std::size_t documents = 10;
constexpr std::size_t panes = 50;

// Ten documents, each with an edit so the next one does not take its place, and the
// fifteen panels of the default layout with motif sheets beside the song's sheet.
void fill(tavrin::App& app) {
  for (std::size_t document = 0; document < documents; ++document) {
    if (document > 0) app.open_document(tavrin::DocumentState{});
    app.model().bpm = 100.0f + static_cast<float>(document);
    app.reserialize();
  }
  for (int motif = 0; app.panel_dock->keys().size() < panes; ++motif) {
    const PanelKind sheet{PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"motif " + std::to_string(motif)}}}};
    app.panel_dock->insert_next_to(sheet, {PanelKind::Sheet{}});
  }
}

void shell_frame(benchmark::State& state) {
  bench::HeadlessFrames frames;
  tavrin::App app{tavrin::App::Bare{}};
  fill(app);
  const bench::FrameInput input{.display = {1600.0f, 900.0f}, .pointer = {800.0f, 400.0f}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(frames.draw(input, [&] {
      tavrin::WindowFrame frame;
      tavrin::ui::window_ui(app, frames.widgets(), frame);
    }));
  }
  state.counters["documents"] = static_cast<double>(app.documents.size());
  state.counters["panes"] = static_cast<double>(app.panel_dock->keys().size());
}
BENCHMARK(shell_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
