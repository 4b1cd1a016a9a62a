/*
 * Picks the user's configuration and state folders from the environment, without looking at the
 * disk.
 */
#include "kestrune/user_folders.hpp"

#include <cstdlib>

namespace kestrune::user_folders {

namespace {

// An empty or relative value counts as unset: XDG_CONFIG_HOME=conf with HOME=/home/u gives
// /home/u/.config. Without a usable HOME either, there is no folder.
std::optional<std::filesystem::path> folder(const char* variable, const std::filesystem::path& under_home) {
  if (const char* value = std::getenv(variable); value != nullptr) {
    const std::filesystem::path path(value);
    if (path.is_absolute()) return path;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / under_home;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> config_folder() { return folder("XDG_CONFIG_HOME", ".config"); }
std::optional<std::filesystem::path> state_folder() { return folder("XDG_STATE_HOME", std::filesystem::path(".local") / "state"); }

}  // namespace kestrune::user_folders
