// One frame of the sheet as the program draws it, laid out and painted by Dear ImGui
// without a GPU: 5,000 notes on 16 layers (1,000 curved, 500 legato, 50 sampled),
// then the same with one note far out at beat 1e7 and pitch 1e6; ten samples of
// 60 s decoded while the sheet keeps drawing, then drawn from the cache without a
// decode or a call to the file system; and the lanes of 100,000 identical notes and
// of 1.3 million overlapping arpeggio notes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "brevik/panel.hpp"
#include "file_calls.hpp"
#include "headless_frames.hpp"
#include "ostrel/record/wav_file.hpp"
#include "ostrel/waveform.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/notes.hpp"
#include "tavrin/ui/sheet/sheet.hpp"
#include "thread_cpu.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::song::Note;

constexpr int layer_count = 16;
constexpr int note_count = 5000;

// One frame of the sheet filling the window, the pointer over it; the vertex count
// of the frame.
int sheet_frame(bench::HeadlessFrames& frames, tavrin::App& app) {
  return frames.draw({.pointer = {700.0f, 400.0f}}, [&] {
    brevik::fill_window("sheet", [&](const brevik::Rect& area) { tavrin::ui::sheet::sheet_panel(app, area); });
  });
}

fs::path scratch(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("tavrin-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

fs::path sample_file(const fs::path& folder, int index, float seconds) {
  const fs::path file = folder / ("sample" + std::to_string(index) + ".wav");
  const auto frames = static_cast<std::size_t>(seconds * 44100.0f);
  std::vector<float> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const float value = 0.4f * std::sin(static_cast<float>(i) * 0.0627f * static_cast<float>(index + 1));
    samples[2 * i] = value;
    samples[2 * i + 1] = value;
  }
  ostrel::record::write_float_wav(file, samples, 2, 44100);
  return file;
}

void add_sampler(tavrin::App& app, const std::string& name, const fs::path& file) {
  ostrel::song::Sound sound;
  sound.sample_zones.push_back({ostrel::song::SampleSource{ostrel::song::SampleSource::Kind::File, file.string()},
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()});
  app.model().sounds.insert_or_assign(name, std::move(sound));
}

// 16 layers of notes half a beat apart; every fifth note curved, every tenth tied,
// every hundredth sampled.
void fill(tavrin::App& app, const fs::path& folder) {
  add_sampler(app, "sampler", sample_file(folder, 0, 1.0f));
  app.load_audio_for_waveform(folder / "sample0.wav", std::nullopt);
  for (int l = 0; l < layer_count; ++l) app.model().layers.emplace_back("layer " + std::to_string(l));
  for (int i = 0; i < note_count; ++i) {
    const int per_layer = i / layer_count;
    const bool sampled = i % 100 == 7;
    Note note = Note::flat(sampled ? "sampler" : "synth " + std::to_string(i % 3), per_layer * 0.5f,
                           static_cast<float>(i % 37 - 18), 0.5f);
    if (i % 5 == 0) note.set_pitch_curve(ostrel::waveform::ramp_curve(static_cast<float>(i % 7 - 3), true, true));
    if (i % 10 == 1) note.set_legato(true);
    note.set_text(i % 4 == 0 ? "la" : "");
    app.model().layers[static_cast<std::size_t>(i % layer_count)].notes.push_back(std::move(note));
  }
}

void run_sheet_frames(benchmark::State& state, bool far_note) {
  const fs::path folder = scratch("sheet-bench");
  bench::HeadlessFrames frames;
  tavrin::App app{tavrin::App::Bare{}};
  fill(app, folder);
  if (far_note) app.model().layers[0].notes.push_back(Note::flat("synth 0", 1e7f, 1e6f, 1.0f));
  sheet_frame(frames, app);  // the fit
  int vertices = 0;
  for (auto _ : state) {
    vertices = sheet_frame(frames, app);
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = vertices;
  state.counters["px_per_beat"] = app.px_per_beat;
  fs::remove_all(folder);
}

void SheetFrameOfFiveThousandNotes(benchmark::State& state) { run_sheet_frames(state, false); }
BENCHMARK(SheetFrameOfFiveThousandNotes)->Unit(benchmark::kMillisecond);

void SheetFrameWithANoteFarOut(benchmark::State& state) { run_sheet_frames(state, true); }
BENCHMARK(SheetFrameWithANoteFarOut)->Unit(benchmark::kMillisecond);

// Ten sampled sounds of 60 s of stereo each: the frames while they decode (the
// slowest counted in processor time of this thread, the one that draws), then
// frames once they are all cached (the iterations), with the calls to the file
// system they make on any thread and the decodes they start.
void SheetWhileTenSamplesLoad(benchmark::State& state) {
  const fs::path folder = scratch("sheet-samples-bench");
  bench::HeadlessFrames frames;
  tavrin::App app{tavrin::App::Bare{}};
  app.model().layers.emplace_back("samples");
  for (int i = 0; i < 10; ++i) {
    const std::string name = "sample " + std::to_string(i);
    add_sampler(app, name, sample_file(folder, i, 60.0f));
    app.model().layers[0].notes.push_back(Note::flat(name, static_cast<float>(i) * 4.0f, 0.0f, 4.0f));
  }
  bench::SlowestFrame slowest;
  const auto started = std::chrono::steady_clock::now();
  do {
    slowest.time([&] {
      app.poll_audio_loads();
      sheet_frame(frames, app);
    });
  } while (app.audio_cache.size() < 10 && std::chrono::steady_clock::now() - started < std::chrono::seconds(60));
  sheet_frame(frames, app);  // the first frame with every profile
  int decodes = 0;
  const long calls_before = bench::file_system_calls_anywhere();
  for (auto _ : state) {
    decodes += app.poll_audio_loads() ? 1 : 0;
    benchmark::DoNotOptimize(sheet_frame(frames, app));
  }
  const long calls = bench::file_system_calls_anywhere() - calls_before;
  state.counters["slowest_loading_frame_cpu_ms"] = slowest.cpu_ms;
  state.counters["slowest_loading_frame_wall_ms"] = slowest.wall_ms;
  state.counters["loading_frames"] = slowest.frames;
  state.counters["cached"] = static_cast<double>(app.audio_cache.size());
  state.counters["frames_with_a_decode"] = decodes;
  state.counters["file_system_calls"] = static_cast<double>(calls);
  fs::remove_all(folder);
}
BENCHMARK(SheetWhileTenSamplesLoad)->Unit(benchmark::kMillisecond);

// Lanes for notes given as (start, duration, pitch) for each index.
template <class Shape>
void run_lanes(benchmark::State& state, std::size_t count, Shape shape) {
  std::vector<tavrin::ui::sheet::SheetNote> notes(count);
  for (std::size_t i = 0; i < count; ++i) shape(i, notes[i]);
  for (auto _ : state) {
    tavrin::ui::sheet::assign_stack_lanes(notes, false);
    benchmark::DoNotOptimize(notes.data());
  }
  std::size_t widest = 0;
  for (const auto& note : notes) widest = std::max<std::size_t>(widest, note.lane_count);
  state.counters["notes"] = static_cast<double>(count);
  state.counters["widest_cluster"] = static_cast<double>(widest);
}

void SheetLanesOfOneHundredThousandIdenticalNotes(benchmark::State& state) {
  run_lanes(state, 100'000, [](std::size_t, tavrin::ui::sheet::SheetNote& note) { note.duration = 1.0f; });
}
BENCHMARK(SheetLanesOfOneHundredThousandIdenticalNotes)->Unit(benchmark::kMillisecond);

// Four-note arpeggios a sixteenth apart, each note held for eight beats, over four
// pitch rows: every row is one long cluster of overlapping notes.
void SheetLanesOfAnArpeggioOfOnePointThreeMillionNotes(benchmark::State& state) {
  run_lanes(state, 1'300'000, [](std::size_t i, tavrin::ui::sheet::SheetNote& note) {
    note.start = static_cast<float>(i) * 0.25f / 4.0f;
    note.duration = 8.0f;
    note.pitch = static_cast<float>(i % 4 * 4);
  });
}
BENCHMARK(SheetLanesOfAnArpeggioOfOnePointThreeMillionNotes)->Unit(benchmark::kMillisecond);

}  // namespace
