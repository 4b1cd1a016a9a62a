// One dragged frame of the sheet: a move of 100 selected notes on the 1 MB document,
// the notes written and the frame's one commit, which publishes the document.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "large_document.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/sheet/gestures.hpp"

namespace {

using namespace tavrin;

constexpr std::size_t moved_notes = 100;

void DraggedFrameMovingAHundredNotes(benchmark::State& state) {
  auto model = bench::one_megabyte_model();
  // The selection below takes notes 0 to 99 of layer 0, so that layer must hold at least 100.
  if (!model || model->layers.empty() || model->layers[0].notes.size() < moved_notes) {
    state.SkipWithError("the large document did not read");
    return;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavrin-drag-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "large.track";
  // The unnamed stream closes at the end of this statement, so the text is written out before
  // load_path reads the file.
  std::ofstream(file) << model->serialize();
  App app{App::Bare{}};
  io::load_path(app, file);
  for (std::size_t note = 0; note < moved_notes; ++note) app.sheet_selection.emplace(0, note);
  SheetGestures& gestures = app.sheet_gestures;
  SheetDrag drag;
  drag.kind = SheetDragKind::Move;
  drag.origin = {500.0f, 300.0f};
  drag.moved = true;
  // The drag is put in place already under way, with no press simulated, so the snapshot is filled
  // by hand below with each note's pitch and start before the move.
  gestures.drag = drag;
  for (const auto& [row, note] : app.sheet_selection) {
    const auto fields = app.sheet_note_fields(row, note);
    gestures.snapshot.push_back({row, note, fields->pitch, fields->start});
  }
  ui::sheet::CanvasPass pass;
  pass.content = {{0.0f, 0.0f}, {100000.0f, 2000.0f}};
  pass.visible = {{0.0f, 0.0f}, {1400.0f, 800.0f}};
  pass.mapping.x0 = 40.0f;
  ui::sheet::GestureInput input;
  input.snap = 0.25f;
  float step = 60.0f;
  for (auto _ : state) {
    // The pointer swings between x = 560 and x = 440 around the origin at 500, so no frame repeats
    // the position before it; y stays 8 above the origin's 300.
    ui::sheet::update_note_drag(app, pass, input, {500.0f + step, 292.0f});
    step = -step;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(DraggedFrameMovingAHundredNotes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
