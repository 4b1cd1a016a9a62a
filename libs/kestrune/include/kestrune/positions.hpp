#pragma once
// One remembered caret position (line and column, as the caller counts them) of one
// file, in kestrune/position of the user's state folder.

#include "kestrune/file_error.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <utility>

namespace kestrune::positions {

std::optional<std::filesystem::path> file();
// Replaces any position remembered before, of any file.
std::expected<void, FileError> remember(const std::filesystem::path& path, std::size_t line, std::size_t column);
std::optional<std::pair<std::size_t, std::size_t>> recall(const std::filesystem::path& path);

}  // namespace kestrune::positions
