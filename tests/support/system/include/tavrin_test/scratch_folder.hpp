#pragma once
// Test helpers that touch the real file system: a fresh temporary folder per test,
// removed afterwards, the bytes of a file, and a bounded wait for something to happen.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace tavrin::test {

class ScratchFolder {
 public:
  // A new folder of its own under the temporary folder, its name starting with the
  // purpose; its path is canonical, so it compares equal to normalised paths even when
  // the temporary folder is reached through a link.
  explicit ScratchFolder(std::string_view purpose = "tavrin");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Writes the bytes to a file of the folder (replacing it in place, making its
  // folders) and gives its path.
  std::filesystem::path write(const std::filesystem::path& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Polls the condition every few milliseconds until it holds or the time is up; its
// last answer.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace tavrin::test
