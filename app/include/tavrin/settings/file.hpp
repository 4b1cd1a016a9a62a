#pragma once
// Where the user's settings live, and reading and writing them there.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "tavrin/settings/settings.hpp"

namespace tavrin::settings {

// Far more than the bounded lines of `read_text` ever need: a larger file is read
// only this far.
inline constexpr std::size_t max_file_bytes = std::size_t{4} << 20;

// "tavrin/settings" under XDG_CONFIG_HOME when that is an absolute path, else under
// ".config" in HOME; none when neither is set (an empty HOME counts as unset, so the
// file never lands in whatever folder the program was started from).
std::optional<std::filesystem::path> config_path();

// The settings of the file, and what the user is told about it once: that some of
// its lines could not be read (they stay in the file), or that it is larger than
// `max_file_bytes` (its whole lines up to there are read, and it is not written).
struct Loaded {
  Settings settings;
  std::optional<std::string> notice;
};
Loaded load_with_notice();

// The settings of the file; the defaults when there is no settings location, or the
// file is missing or cannot be read.
Settings load();

// Writes the settings to their file, creating its folders, followed by the lines of
// the file as it is now that the settings do not read, unchanged. Does nothing
// without a settings location, and leaves a file alone that is larger than
// `max_file_bytes` or that is there but cannot be read. A failed write changes
// nothing and is not reported, the settings in memory stay as they are.
void save(const Settings& settings);

}  // namespace tavrin::settings
