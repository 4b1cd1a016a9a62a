/*
 * Times packing a song together with the libraries it imports. The files are generated once into a
 * map, and a reader callback serves them from there by path, so no disk access enters the
 * measurement.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "tavrin/pack/pack.hpp"

namespace {

// A song file importing 8 libraries of 40 layers each, half of them shared names
// with different notes, all in memory.
std::map<std::filesystem::path, std::string> library_files() {
  std::map<std::filesystem::path, std::string> files;
  std::string entry = "# Songs\n\n## main\n";
  std::string imports;
  for (int lib = 0; lib < 8; ++lib) {
    imports += "@import lib" + std::to_string(lib) + ".track\n";
    std::string text = "# Layers\n\n";
    for (int layer = 0; layer < 40; ++layer) {
      // Even layers repeat their name in every library, such as shared2, while odd ones stay
      // unique because layer is below 100: layer 5 of library 3 is own305.
      const std::string name = layer % 2 == 0 ? "shared" + std::to_string(layer) : "own" + std::to_string(lib * 100 + layer);
      text += "## " + name + "\n";
      for (int note = 0; note < 16; ++note) {
        // Adding lib shifts the third column, so layers sharing a name differ in content: note 11
        // gives 11 in library 0 and 0 in library 1.
        text += "sine " + std::to_string(note) + " " + std::to_string((note + lib) % 12) + " 1\n";
      }
      // The song uses just own1, own3, own5 and own7.
      if (lib == 0 && layer % 2 == 1 && layer < 8) entry += "@layer " + name + "\n";
    }
    files["/bench/lib" + std::to_string(lib) + ".track"] = text;
  }
  files["/bench/song.track"] = imports + "\n" + entry;
  return files;
}

void BM_PackSongWithLibraries(benchmark::State& state) {
  const auto files = library_files();
  const tavrin::pack::Reader reader = [&](const std::filesystem::path& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    return found == files.end() ? std::nullopt : std::optional(found->second);
  };
  for (auto _ : state) {
    auto packed = tavrin::pack::pack_with("/bench/song.track", reader);
    if (!packed) state.SkipWithError(packed.error().message().c_str());
    benchmark::DoNotOptimize(packed);
  }
}
BENCHMARK(BM_PackSongWithLibraries)->Unit(benchmark::kMillisecond);

}  // namespace
