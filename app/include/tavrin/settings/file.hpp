#pragma once
// Where the user's settings live, and reading and writing them there.

#include <filesystem>
#include <optional>

#include "tavrin/settings/settings.hpp"

namespace tavrin::settings {

// "tavrin/settings" under XDG_CONFIG_HOME when that is an absolute path, else under
// ".config" in HOME; none when neither is set (an empty HOME counts as unset, so the
// file never lands in whatever folder the program was started from).
std::optional<std::filesystem::path> config_path();

// The settings of the file; the defaults when there is no settings location, or the
// file is missing, unreadable or not UTF-8.
Settings load();

// Writes the settings to their file, creating its folders. Does nothing without a
// settings location; a failed write changes nothing and is not reported, the
// settings in memory stay as they are.
void save(const Settings& settings);

}  // namespace tavrin::settings
