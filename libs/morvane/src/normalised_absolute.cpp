#include "morvane/normalised_absolute.hpp"

#include <system_error>
#include <vector>

namespace morvane {

namespace {

// The folders and names after the root, with "." dropped and ".." folded. A ".."
// at the root names the root itself; one that has nothing to fold in a relative
// path stays.
std::vector<std::filesystem::path> folded_components(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> names;
  for (const std::filesystem::path& component : path.relative_path()) {
    if (component.empty() || component == ".") {
      continue;
    }
    if (component == "..") {
      if (!names.empty() && names.back() != "..") {
        names.pop_back();
      } else if (!path.has_root_directory()) {
        names.push_back(component);
      }
      continue;
    }
    names.push_back(component);
  }
  return names;
}

}  // namespace

std::filesystem::path normalised_absolute(const std::filesystem::path& path) {
  if (path.empty()) {
    return path;
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) {
    absolute = path;
  }
  std::filesystem::path result = absolute.root_path();
  for (const std::filesystem::path& name : folded_components(absolute)) {
    result /= name;
  }
  return result;
}

}  // namespace morvane
