#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brevik/browser/search.hpp"

namespace {

namespace fs = std::filesystem;

// A music folder of 20 folders with 10 files each, where every folder also links
// back to the top and to its neighbour: the walk must visit each folder once.
class LoopedFolder {
 public:
  LoopedFolder() {
    std::string pattern = (fs::temp_directory_path() / "browser-bench-XXXXXX").native();
    root_ = ::mkdtemp(pattern.data());
    for (int folder = 0; folder < 20; ++folder) {
      const fs::path dir = root_ / ("folder " + std::to_string(folder));
      fs::create_directories(dir);
      for (int file = 0; file < 10; ++file) std::ofstream(dir / ("song " + std::to_string(file) + ".track"));
      fs::create_directory_symlink(root_, dir / "up");
      fs::create_directory_symlink(root_ / ("folder " + std::to_string((folder + 1) % 20)), dir / "next");
    }
  }
  ~LoopedFolder() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

void BM_SearchThroughLinkLoops(benchmark::State& state) {
  const LoopedFolder folder;
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto result = brevik::browser::search_files({folder.root()}, "song 3", {});
    hits = result.hits.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchThroughLinkLoops)->Unit(benchmark::kMillisecond);

}  // namespace
