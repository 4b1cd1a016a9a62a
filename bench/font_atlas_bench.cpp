// The font atlas the program builds before its first frame: the shell's six text
// styles with their built-in ranges, and with the glyphs a document in Japanese,
// Hebrew and Arabic adds (the fallback face read and merged behind every style).
// Start-up pays for one such build; a text bringing new characters pays for another.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string_view>

#include "brevik/fonts.hpp"
#include "uikit/context.hpp"

namespace {

// Forty names and lines of a song written in other scripts.
constexpr std::string_view other_scripts =
    "\u6D77\u8FBA\u306E\u591C\u660E\u3051 \u30E1\u30ED\u30C7\u30A3 \u4F4E\u97F3 \u548C\u97F3 \u6B4C "
    "\u671D\u65E5\u304C\u6607\u308B \u6CE2\u306E\u97F3 \u98A8 \u96F2 \u7A7A "
    "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05DE\u05E0\u05D2\u05D9\u05E0\u05D4 "
    "\u0645\u0631\u062D\u0628\u0627 \u0644\u062D\u0646 \u0625\u064A\u0642\u0627\u0639 e\u0301";

void build(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  benchmark::DoNotOptimize(pixels);
}

void font_atlas(benchmark::State& state, bool with_other_scripts) {
  for (auto _ : state) {
    ImGuiContext* imgui = ImGui::CreateContext();
    uikit::Context widgets;
    widgets.make_current();
    if (with_other_scripts) brevik::fonts::sight(other_scripts);
    if (!brevik::fonts::load(*ImGui::GetIO().Fonts)) state.SkipWithError("the fonts are not installed");
    build(*ImGui::GetIO().Fonts);
    state.counters["glyphs"] = static_cast<double>(brevik::fonts::font(brevik::fonts::TextStyle::Body)->Glyphs.Size);
    ImGui::DestroyContext(imgui);
  }
}
BENCHMARK_CAPTURE(font_atlas, built_in_ranges, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(font_atlas, with_other_scripts, true)->Unit(benchmark::kMillisecond);

// A text with new characters seen after start: the atlas built again.
void font_atlas_rebuild(benchmark::State& state) {
  ImGuiContext* imgui = ImGui::CreateContext();
  uikit::Context widgets;
  widgets.make_current();
  if (!brevik::fonts::load(*ImGui::GetIO().Fonts)) state.SkipWithError("the fonts are not installed");
  build(*ImGui::GetIO().Fonts);
  for (auto _ : state) {
    brevik::fonts::sight(other_scripts);
    brevik::fonts::rebuild(*ImGui::GetIO().Fonts);
    build(*ImGui::GetIO().Fonts);
  }
  ImGui::DestroyContext(imgui);
}
BENCHMARK(font_atlas_rebuild)->Unit(benchmark::kMillisecond);

}  // namespace
