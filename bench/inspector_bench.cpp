// The Inspector panel on large documents: a frame with a clip selected, the subtrack
// candidates of a layer, and one frame of a field drag, which publishes the document.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless_frames.hpp"
#include "layered_song.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/inspector/inspector.hpp"

namespace {

// An editor with the song open from a scratch file, removed at the end.
class OpenSong {
 public:
  explicit OpenSong(const std::string& text)
      : folder_(std::filesystem::temp_directory_path() / ("tavrin-inspector-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "big.track") << text;
    tavrin::io::load_path(app, folder_ / "big.track");
  }
  ~OpenSong() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  OpenSong(const OpenSong&) = delete;
  OpenSong& operator=(const OpenSong&) = delete;

  tavrin::App app{tavrin::App::Bare{}};

 private:
  std::filesystem::path folder_;
};

// One frame of the panel filling the display, the pointer where given.
void inspector_frame(bench::HeadlessFrames& frames, tavrin::App& app, ImVec2 pointer = {-FLT_MAX, -FLT_MAX}) {
  const bench::FrameInput input{.pointer = pointer};
  frames.draw(input, [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(input.display);
    ImGui::Begin("inspector", nullptr, ImGuiWindowFlags_NoSavedSettings);
    tavrin::ui::inspector::inspector_content(app, {{0.0f, 0.0f}, input.display});
    ImGui::End();
  });
}

void InspectorFrameWithAClipSelected(benchmark::State& state) {
  OpenSong open(bench::layered_song(500, 20, 2));
  bench::HeadlessFrames frames;
  open.app.selection = tavrin::Selection::clip(250, tavrin::ClipRef::subtrack_instance(0));
  inspector_frame(frames, open.app);
  for (auto _ : state) inspector_frame(frames, open.app);
  state.counters["notes"] = 500.0 * 20.0;
}
BENCHMARK(InspectorFrameWithAClipSelected)->Unit(benchmark::kMicrosecond);

void SubtrackCandidates(benchmark::State& state) {
  // About two placements per layer: 998 in all.
  OpenSong open(bench::layered_song(500, 1, 2));
  std::size_t found = 0;
  for (auto _ : state) {
    found = open.app.model().subtrack_candidates("lane250").size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["candidates"] = static_cast<double>(found);
}
BENCHMARK(SubtrackCandidates)->Unit(benchmark::kMicrosecond);

// The first drag field from the top of the panel, found by the resize cursor it
// shows under the pointer.
ImVec2 first_drag_field(bench::HeadlessFrames& frames, tavrin::App& app) {
  for (float y = 10.0f; y < 400.0f; y += 3.0f) {
    const ImVec2 at{200.0f, y};
    inspector_frame(frames, app, at);
    inspector_frame(frames, app, at);
    if (ImGui::GetMouseCursor() == ImGuiMouseCursor_ResizeEW) return at;
  }
  return {};
}

void FieldDragFrameOnAMegabyteDocument(benchmark::State& state) {
  OpenSong open(bench::layered_song(100, 650, 2));
  bench::HeadlessFrames frames;
  open.app.selection = tavrin::Selection::clip(0, tavrin::ClipRef::note(0));
  const ImVec2 field = first_drag_field(frames, open.app);
  if (field.y == 0.0f) {
    state.SkipWithError("no drag field under the pointer");
    return;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.MouseDown[0] = true;
  inspector_frame(frames, open.app, field);
  const std::uint64_t before = open.app.doc.changes();
  float offset = 1.0f;
  for (auto _ : state) {
    // Each frame moves the pointer a pixel to the other side: the value changes and
    // the document is published.
    inspector_frame(frames, open.app, {field.x + offset, field.y});
    offset = -offset;
  }
  io.MouseDown[0] = false;
  state.counters["bytes"] = static_cast<double>(open.app.doc.text().size());
  state.counters["published per frame"] =
      static_cast<double>(open.app.doc.changes() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(FieldDragFrameOnAMegabyteDocument)->Unit(benchmark::kMillisecond);

}  // namespace
