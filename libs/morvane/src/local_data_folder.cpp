/*
 * Finds the user's data folder from the environment: an absolute XDG_DATA_HOME first, then
 * .local/share under HOME, else none.
 */
#include "morvane/local_data_folder.hpp"

#include <cstdlib>
#include <string_view>

namespace morvane {

namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

std::optional<std::filesystem::path> local_data_folder() {
  const std::filesystem::path data_home(environment("XDG_DATA_HOME"));
  // An empty path is not absolute, so an unset variable falls through to HOME.
  if (data_home.is_absolute()) {
    return data_home;
  }
  const std::string_view home = environment("HOME");
  if (home.empty()) {
    return std::nullopt;
  }
  return std::filesystem::path(home) / ".local" / "share";
}

}  // namespace morvane
