#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "ostrel/track/multisong/checks.hpp"
#include "ostrel/track/multisong/sections.hpp"

namespace {

using ostrel::track::multisong::TrackDocument;

constexpr std::size_t megabyte = 1024 * 1024;

// One group of items, every section touched, named after the group number.
void append_group(std::string& songs, std::string& layers, std::string& rest, std::size_t group) {
  const std::string id = std::to_string(group);
  songs += "## song" + id + "\n@tempo 96\n@signature 3 4\n@param danger 0.5\n@layer lead" + id + "\n@layer bass" + id +
           "\n@marker 8 turn\n@jump song" + id + " if danger >= 0.5\n";
  layers += "## lead" + id + "\n@volume 0.8 @pan -0.25 @effect reverb hall\n";
  for (int note = 0; note < 32; ++note) {
    const std::string start = std::to_string(note / 2) + (note % 2 ? ".5" : "");
    layers += "lead" + id + " " + start + " " + std::to_string(note % 12) + " 0.5";
    layers += note % 4 == 1 ? " volume 0.7\n" : note % 4 == 2 ? " glide 2 linear\n" : note % 4 == 3 ? " \"la\"\n" : "\n";
    if (note % 8 == 0) layers += "  pitch 0 0, 0.5 1 linear, 1 0\n";
  }
  layers += "motif hook" + id + " 4 lead" + id + " transpose 2\n  note 0 skip\n";
  layers += "## bass" + id + "\n@loop 8\nbass" + id + " 0 -24 2\nbass" + id + " 2 -21 2\n";
  rest += "# Sounds\n## lead" + id + "\nsine 0.7\nsaw@2 0.2\n@attack 0.01\n@decay 0.4 ease-out\n@sustain 0.6\n";
  rest += "## bass" + id + "\ntriangle 1\n@release 0.3\n";
  rest += "# Motifs\n## hook" + id + "\n0 0 1\n1 2 0.5 \"ka\"\n2 4 1\n  volume 0 1, 1 0.3 linear\n";
  rest += "# Subtitles\n## song" + id + "\n0 first line\n8 second line\n";
  rest += "# Snapshots\n## calm" + id + "\ndanger 0\n";
}

// A document of at least `bytes` bytes: a header, then groups of items.
std::string generated_document(std::size_t bytes) {
  std::string songs = "# Songs\n";
  std::string layers = "# Layers\n";
  std::string rest = "# Reverb\n## hall\nmix 0.5\n# Scales\n## major\n0 2 4 5 7 9 11\n";
  for (std::size_t group = 0; songs.size() + layers.size() + rest.size() < bytes; ++group) {
    append_group(songs, layers, rest, group);
  }
  return "@import std:orchestral\n\n# Meta\ntitle Generated\n\n" + songs + layers + rest;
}

void BM_TrackDocumentRead(benchmark::State& state) {
  const std::string text = generated_document(static_cast<std::size_t>(state.range(0)) * megabyte);
  for (auto _ : state) {
    auto document = TrackDocument::parse_with(text, false);
    if (!document || !ostrel::track::multisong::check_meta_directives(*document) ||
        !ostrel::track::multisong::check_section_preambles(*document)) {
      state.SkipWithError("the generated document did not read");
      return;
    }
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TrackDocumentRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_TrackDocumentWrite(benchmark::State& state) {
  const auto document = TrackDocument::parse_with(generated_document(static_cast<std::size_t>(state.range(0)) * megabyte), false);
  if (!document) {
    state.SkipWithError("the generated document did not read");
    return;
  }
  std::size_t written = 0;
  for (auto _ : state) {
    const std::string text = document->serialize();
    written = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(BM_TrackDocumentWrite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The highest resident size this process has had, in bytes (the kernel's high-water mark).
double high_water_bytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      double kilobytes = 0.0;
      status >> kilobytes;
      return kilobytes * 1024.0;
    }
  }
  return 0.0;
}

// How far the resident size of a child process that does only the work rises above
// what it had when it began: the figure of this work alone, whatever ran before it
// in this process. 0 when the child cannot be made.
double peak_bytes_of(const std::function<void()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) return 0.0;
  const pid_t child = ::fork();
  if (child == 0) {
    // The child starts with its parent's high-water mark; this sets it to the size now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = high_water_bytes();
    work();
    const double peak = high_water_bytes() - before;
    if (::write(channel[1], &peak, sizeof peak) != sizeof peak) ::_exit(1);
    ::_exit(0);
  }
  ::close(channel[1]);
  double peak = 0.0;
  if (child < 0 || ::read(channel[0], &peak, sizeof peak) != sizeof peak) peak = 0.0;
  ::close(channel[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return peak;
}

// An import of 70 MB of blank lines: once 28 s and 4.27 GB.
void BM_TrackDocumentReadBlankLines(benchmark::State& state) {
  const std::string text(std::size_t{70} * 1000 * 1000, '\n');
  const auto read = [&] {
    auto document = TrackDocument::parse_with(text, false);
    if (!document) std::abort();
    benchmark::DoNotOptimize(document);
  };
  for (auto _ : state) read();
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["peak_MB"] = peak_bytes_of(read) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TrackDocumentReadBlankLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
