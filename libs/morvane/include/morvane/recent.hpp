#pragma once
// The list of recently opened files of an application: the file "recent" in the
// application's folder of the per-user data folder, one absolute path a line,
// newest first. Every failure is silent: the list just has fewer entries.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace morvane::recent {

// How many entries remembering keeps.
inline constexpr std::size_t max_entries = 20;

// The list file, or none when there is no absolute data folder or the application
// name is not a plain folder name.
std::optional<std::filesystem::path> list_file(std::string_view application);

// The first `max_entries` absolute paths of the list file, in file order; "\n" and
// "\r\n" line ends. A longer list is read no further.
std::vector<std::filesystem::path> stored(std::string_view application);

// The stored paths whose files exist now.
std::vector<std::filesystem::path> recent(std::string_view application);

// Puts the path, normalised to an absolute one, first without repeating it and
// keeps the newest entries. An empty path is not remembered.
void remember(std::string_view application, const std::filesystem::path& path);

// Writes the list, leaving out paths that are not UTF-8 or hold a line break.
void store(std::string_view application, std::span<const std::filesystem::path> paths);

}  // namespace morvane::recent
