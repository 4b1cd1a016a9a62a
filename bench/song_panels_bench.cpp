// The song panels on large songs: a frame of the Motifs tab with 300 motifs of 1,000
// notes each, and a frame of the Jumps panel of a song with 100 jumps.

#include <benchmark/benchmark.h>

#include <string>

#include "headless_frames.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/jumps/jumps.hpp"
#include "tavrin/ui/library/library.hpp"

namespace {

std::string many_motifs(int motifs, int notes) {
  std::string text = "# Songs\n\n## big\n@tempo 120\n\n# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n";
  for (int motif = 0; motif < motifs; ++motif) {
    text += "## motif" + std::to_string(motif) + "\n";
    for (int note = 0; note < notes; ++note) {
      // Each line is start, pitch and duration: notes lie end to end a quarter beat apart, so
      // 1,000 of them span 250 beats, with pitches cycling through 0 to 23.
      text += std::to_string(note * 0.25) + " " + std::to_string(note % 24) + " 0.25\n";
    }
    text += "\n";
  }
  return text;
}

std::string many_jumps(int jumps) {
  std::string text = "# Songs\n\n## big\n@tempo 120\n@param calm 0.5\n@marker 4 drop\n";
  for (int jump = 0; jump < jumps; ++jump) {
    // Even indices jump from a beat and odd ones from the marker, so 100 jumps make 50 of each.
    // The names they use, calm, drop and other, are all declared in this same text.
    text += jump % 2 == 0 ? "@jump other 1 tempo 90 if calm > 0.5\n" : "@jump-at drop big if plays > 2\n";
  }
  return text + "\n## other\n@tempo 100\n\n# Sounds\n\n## beep\nsine 1\n";
}

void load(tavrin::App& app, const std::string& text) {
  auto model = tavrin::edit_song::parse(text);
  // Text that does not parse leaves the app's content as it was; the motif and jump counters then
  // show that the load did not happen.
  if (model) app.doc.document.content = std::move(*model);
}

void MotifsTabFrame(benchmark::State& state) {
  tavrin::App app{tavrin::App::Bare{}};
  load(app, many_motifs(300, 1000));
  bench::HeadlessFrames frames;
  // One frame is drawn before timing starts, which keeps any first-frame work out of the
  // measurement.
  frames.frame("", [&] { tavrin::ui::motifs::motifs_section(app); });
  for (auto _ : state) frames.frame("", [&] { tavrin::ui::motifs::motifs_section(app); });
  state.counters["motifs"] = static_cast<double>(app.model().motifs.size());
}
BENCHMARK(MotifsTabFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void JumpsSectionFrame(benchmark::State& state) {
  tavrin::App app{tavrin::App::Bare{}};
  load(app, many_jumps(100));
  bench::HeadlessFrames frames;
  frames.frame("", [&] { tavrin::ui::jumps::jumps_section(app); });
  for (auto _ : state) frames.frame("", [&] { tavrin::ui::jumps::jumps_section(app); });
  // The two kinds of jump sit in separate lists, so the total needs both: 50 + 50 = 100 when
  // everything loads.
  state.counters["jumps"] = static_cast<double>(app.model().jumps.size() + app.model().jumps_at.size());
}
BENCHMARK(JumpsSectionFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
