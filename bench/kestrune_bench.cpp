// The source editor on a large text: one frame laid out and drawn, and one frame
// with a typed character, each in a headless Dear ImGui frame.

#include "headless_frames.hpp"
#include "kestrune/text_editor.hpp"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <string>

namespace {

// A text of 20,000 lines and about 1 MiB, with a few characters beyond ASCII.
std::string large_text() {
  std::string text;
  for (int line = 0; text.size() < 1024 * 1024 - 60; ++line) {
    if (line % 400 == 0) text += "# Section " + std::to_string(line / 400) + "\n";
    else text += "note " + std::to_string(line % 97) + " 0.25 lead \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5 lyric_" +
                 std::to_string(line) + "\n";
  }
  return text;
}


void BM_EditorFrameOfALargeText(benchmark::State& state) {
  bench::HeadlessFrames frames;
  kestrune::TextEditor editor;
  const std::string source = large_text();
  editor.caret = editor.anchor = source.size() / 2;
  for (auto _ : state) {
    std::string text = source;  // the caller hands a fresh copy every frame
    frames.frame("", [&] { benchmark::DoNotOptimize(editor.show(text)); });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_EditorFrameOfALargeText)->Unit(benchmark::kMillisecond);

// A frame whose text differs from the last one everywhere: the whole text is laid
// out again.
void BM_EditorFrameOfANewLargeText(benchmark::State& state) {
  bench::HeadlessFrames frames;
  kestrune::TextEditor editor;
  const std::string first = large_text();
  std::string second = first;
  std::replace(second.begin(), second.end(), 'n', 'N');
  bool flip = false;
  for (auto _ : state) {
    std::string text = (flip = !flip) ? first : second;
    frames.frame("", [&] { benchmark::DoNotOptimize(editor.show(text)); });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * first.size()));
}
BENCHMARK(BM_EditorFrameOfANewLargeText)->Unit(benchmark::kMillisecond);


void BM_EditorTypedCharacterInALargeText(benchmark::State& state) {
  bench::HeadlessFrames frames;
  kestrune::TextEditor editor;
  std::string text = large_text();
  const std::size_t size_before = text.size();
  editor.request_focus();
  frames.frame("", [&] { editor.show(text); });
  frames.frame("", [&] { editor.show(text); });
  editor.caret = editor.anchor = 500000;
  frames.frame("x", [&] { editor.show(text); });  // the first change indexes every word
  for (auto _ : state) {
    frames.frame("x", [&] { benchmark::DoNotOptimize(editor.show(text)); });
  }
  if (!editor.has_focus() || text.size() <= size_before + 1) state.SkipWithError("the typed characters did not arrive");
}
BENCHMARK(BM_EditorTypedCharacterInALargeText)->Unit(benchmark::kMillisecond);

}  // namespace
