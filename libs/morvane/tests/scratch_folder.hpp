#pragma once
// Test helpers that touch the real system: a fresh temporary folder, a changed
// environment variable and a bounded wait, each undone when the test ends.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin_test/scoped_environment.hpp"

namespace morvane::testing {

class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::filesystem::path& path() const { return path_; }

  // Writes the bytes to a file of the folder (replacing it in place) and gives its path.
  std::filesystem::path write(const std::filesystem::path& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

using tavrin::test::ScopedCurrentFolder;
using tavrin::test::ScopedEnvironment;

std::string read_file(const std::filesystem::path& path);

// Polls the condition every few milliseconds until it holds or the time is up;
// its last answer.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace morvane::testing

#include <thread>

template <typename Condition>
bool morvane::testing::eventually(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return condition();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
