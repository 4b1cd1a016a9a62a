// One frame of the editor's shell as the program draws it: the top bar, a document
// dock of 10 tabs, the song dock and a panel dock of 50 panes, laid out and drawn by
// Dear ImGui without a GPU.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "tavrin/app/app.hpp"
#include "tavrin/ui/frame.hpp"
#include "uikit/context.hpp"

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
  ImGuiContext* imgui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  uikit::Context widgets;
  widgets.make_current();
  tavrin::App app{tavrin::App::Bare{}};
  fill(app);

  for (auto _ : state) {
    widgets.begin_frame();
    io.DisplaySize = {1600.0f, 900.0f};
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = {800.0f, 400.0f};
    ImGui::NewFrame();
    tavrin::WindowFrame frame;
    tavrin::ui::window_ui(app, widgets, frame);
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }
  state.counters["documents"] = static_cast<double>(app.documents.size());
  state.counters["panes"] = static_cast<double>(app.panel_dock->keys().size());
  ImGui::DestroyContext(imgui);
}
BENCHMARK(shell_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
