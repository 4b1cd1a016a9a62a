#pragma once
// The per-user folders of the editor library: configuration and state, after the
// XDG base directory rules (an absolute XDG variable, else a folder under HOME).

#include <filesystem>
#include <optional>

namespace kestrune::user_folders {

// XDG_CONFIG_HOME, else HOME/.config; none without either.
std::optional<std::filesystem::path> config_folder();
// XDG_STATE_HOME, else HOME/.local/state; none without either.
std::optional<std::filesystem::path> state_folder();

}  // namespace kestrune::user_folders
