#pragma once
// A fresh folder per test under the system's temporary folder, removed afterwards.

#include <filesystem>
#include <string>

namespace tavrin::test {

class ScratchFolder {
 public:
  // Named after the running test and the process, so parallel tests never share one.
  explicit ScratchFolder(const std::string& purpose);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace tavrin::test
