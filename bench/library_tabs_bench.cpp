// Frames of the Library's Imports tab with 50 imports whose usage is known (nothing
// changed since it was worked out), and of the Sounds tab with every instrument bank
// open.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "headless_frames.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/ui/library/imports.hpp"
#include "tavrin/ui/library/sounds.hpp"

namespace {

namespace fs = std::filesystem;

// 50 files of two sounds each, imported by absolute path; the song plays the first
// sound of every tenth file.
std::string fifty_imports(const fs::path& folder) {
  fs::create_directories(folder);
  std::string imports;
  std::string notes;
  for (int file = 0; file < 50; ++file) {
    const std::string stem = "lib" + std::to_string(file);
    // The stream is a temporary, so each file is closed and complete at the end of this statement,
    // before the song that imports it is parsed.
    std::ofstream(folder / (stem + ".track")) << "# Sounds\n\n## " << stem << "_a\nsine 1\n\n## " << stem
                                                << "_b\nsaw 1\n";
    imports += "@import " + (folder / (stem + ".track")).string() + "\n";
    // Files 0, 10, 20, 30 and 40 get a note, at the beat of their own number, so 5 imports are
    // used and 45 are not.
    if (file % 10 == 0) notes += stem + "_a " + std::to_string(file) + " 0 1\n";
  }
  return imports + "\n# Songs\n\n## big\n@tempo 120\n@layer one\n\n# Layers\n\n## one\n" + notes;
}

// Replaces the app's content with the parsed text. Text that does not parse leaves the app as it
// was. The reserialize call has to follow the assignment, as it works on the content now in place.
void load(tavrin::App& app, const std::string& text) {
  auto model = tavrin::edit_song::parse_resolved(text, std::nullopt);
  if (!model) return;
  app.doc.document.content = std::move(*model);
  app.reserialize();
}

void ImportsTabFrame(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("tavrin-bench-imports-" + std::to_string(::getpid()));
  tavrin::App app{tavrin::App::Bare{}};
  load(app, fifty_imports(folder));
  bench::HeadlessFrames frames;
  const auto draw = [&] { tavrin::ui::imports::imports_section(app); };
  // Untimed wait that keeps drawing the tab until the usage is current. With 2 ms of sleep a
  // round, 5000 rounds give it at least ten seconds before it gives up.
  for (int round = 0; round < 5000 && !app.import_usage_is_current(); ++round) {
    frames.frame("", draw);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // After this error the timed loop runs no iterations, but the function still goes on to remove
  // its folder.
  if (!app.import_usage_is_current()) state.SkipWithError("the usage was not worked out");
  for (auto _ : state) frames.frame("", draw);
  state.counters["imports"] = static_cast<double>(app.model().imports.size());
  fs::remove_all(folder);
}
// Processor time is counted over the whole process, so work on other threads during the frames
// shows up as well.
BENCHMARK(ImportsTabFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void SoundsTabEveryBankOpen(benchmark::State& state) {
  tavrin::App app{tavrin::App::Bare{}};
  load(app, "# Songs\n\n## big\n@tempo 120\n\n# Sounds\n\n## bell\nsine 1\n\n## lead\nsaw 1\n\n## pad\nsine 1\n");
  bench::HeadlessFrames frames;
  for (const tavrin::ui::sounds::Bank& bank : tavrin::ui::sounds::instrument_banks) {
    // Sets each bank's open state directly in the widget memory, in place of clicks. The id has to
    // be built from the same parts as the section's own, or the bank would stay closed.
    frames.widgets().memory().set(uikit::WidgetId::of("bank").with(bank.path).with("brevik::section open"), true);
  }
  const auto draw = [&] { tavrin::ui::sounds::sounds_section(app); };
  // One untimed frame comes first, so that work done only on the first showing stays out of the
  // measured frames.
  frames.frame("", draw);
  std::size_t buttons = 0;
  for (const tavrin::ui::sounds::Bank& bank : tavrin::ui::sounds::instrument_banks) {
    // Adds up the names in all banks, so that the frame time can be read against the number of
    // sounds listed.
    buttons += app.bank_names.of(std::string(bank.path)).size();
  }
  for (auto _ : state) frames.frame("", draw);
  state.counters["bank_sounds"] = static_cast<double>(buttons);
}
BENCHMARK(SoundsTabEveryBankOpen)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
