// One frame of the editor's shell: the top bar, a document dock of 10 tabs, a song
// dock and a panel dock of 50 panes, laid out and drawn by Dear ImGui without a GPU.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brevik/dock/one_bar.hpp"
#include "brevik/dock/ui.hpp"
#include "brevik/panel.hpp"
#include "brevik/top_bar/with_panels.hpp"
#include "tavrin/panels/default_layout.hpp"
#include "uikit/context.hpp"

namespace {

using tavrin::panels::PanelKind;

class PanelFrames final : public brevik::dock::Panes<PanelKind> {
 public:
  void ui(const PanelKind& kind, const brevik::Rect&) override {
    const std::string title = tavrin::panels::panel_title(kind);
    ImGui::TextUnformatted(title.c_str());
  }
  std::string title(const PanelKind& kind) override { return tavrin::panels::panel_title(kind); }
  std::vector<PanelKind> all() override { return tavrin::panels::all_panels(); }
  int max_tab_rows() override { return 3; }
};

class Songs final : public brevik::dock::Panes<std::string> {
 public:
  Songs(brevik::dock::Dock<PanelKind>& panels, PanelFrames& frames) : panels_(panels), frames_(frames) {}
  void ui(const std::string&, const brevik::Rect& area) override { panels_.ui(area, frames_); }
  std::string title(const std::string& name) override { return name; }
  void bar_ui(const brevik::Rect&, brevik::tiles::TileId, std::span<const std::string>) override {
    brevik::widgets::button("add song", "+");
  }

 private:
  brevik::dock::Dock<PanelKind>& panels_;
  PanelFrames& frames_;
};

class Documents final : public brevik::dock::Panes<std::uint64_t> {
 public:
  Documents(std::optional<brevik::dock::Dock<std::string>>& songs, Songs& panes) : songs_(songs), panes_(panes) {}
  void ui(const std::uint64_t&, const brevik::Rect& area) override { songs_->ui(area, panes_); }
  std::string title(const std::uint64_t& id) override { return "song-" + std::to_string(id) + ".track"; }
  void bar_ui(const brevik::Rect&, brevik::tiles::TileId, std::span<const std::uint64_t>) override {
    brevik::widgets::button("new document", "+");
  }

 private:
  std::optional<brevik::dock::Dock<std::string>>& songs_;
  Songs& panes_;
};

brevik::top_bar::TopBar<int> editor_bar() {
  brevik::top_bar::TopBar<int> bar{.open = 1, .reload = 2, .quit = 3};
  bar.save = brevik::top_bar::SaveCommands<int>{4, 5, brevik::top_bar::HistoryCommands<int>{6, 7, true, true}};
  for (int row = 0; row < 12; ++row) bar.entries.push_back({.label = "File row " + std::to_string(row), .command = 10 + row});
  bar.status = "Loaded song-1.track";
  return bar;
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

  brevik::dock::Dock<PanelKind> panels = tavrin::panels::default_dock_layout();
  // Fifteen panes of the default layout and 35 motif sheets beside the song's sheet.
  for (int motif = 0; panels.keys().size() < 50; ++motif) {
    const PanelKind sheet{PanelKind::Sheet{{tavrin::panels::SheetSubject::Motif{"motif " + std::to_string(motif)}}}};
    panels.insert_next_to(sheet, {PanelKind::Sheet{}});
  }
  PanelFrames frames;
  std::optional<brevik::dock::Dock<std::string>> songs;
  const std::vector<std::string> song_names = {"Main", "Boss", "Calm"};
  brevik::dock::keep_one_bar<std::string>(songs, uikit::WidgetId::of("tavrin-songs"), song_names);
  Songs song_panes(panels, frames);
  std::optional<brevik::dock::Dock<std::uint64_t>> documents;
  std::vector<std::uint64_t> ids;
  for (std::uint64_t id = 1; id <= 10; ++id) ids.push_back(id);
  Documents document_panes(songs, song_panes);
  const brevik::top_bar::TopBar<int> bar = editor_bar();
  brevik::accent::AccentSettings accent;

  for (auto _ : state) {
    widgets.begin_frame();
    io.DisplaySize = {1600.0f, 900.0f};
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = {800.0f, 400.0f};
    ImGui::NewFrame();
    brevik::fill_window("tavrin", [&](const brevik::Rect&) {
      benchmark::DoNotOptimize(brevik::top_bar::ui_with_panels(bar, uikit::WidgetId::of("window"), panels, frames, accent));
      brevik::dock::keep_one_bar<std::uint64_t>(documents, uikit::WidgetId::of("tavrin-files"), ids);
      documents->focus_or_add(3);
      documents->ui(brevik::available_area(), document_panes);
    });
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }
  ImGui::DestroyContext(imgui);
}
BENCHMARK(shell_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
