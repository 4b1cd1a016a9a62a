#pragma once
// Changes to the process's surroundings that a test makes and undoes when it ends:
// one environment variable, or the current folder.

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin::test {

// Sets (or, with none, unsets) one environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, std::optional<std::string> value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Runs the test from another current folder, going back afterwards.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
  ~ScopedCurrentFolder();

 private:
  std::filesystem::path previous_;
};

}  // namespace tavrin::test
