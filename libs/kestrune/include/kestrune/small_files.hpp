#pragma once
// Reading and writing the editor library's small per-user text files.

#include "kestrune/file_error.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::small_files {

// The file's text; none when it cannot be read, is no regular file, is large or is
// not UTF-8.
std::optional<std::string> read(const std::filesystem::path& path);

// Makes the folders, then replaces the file through a temporary file beside it, so
// that a failed write leaves the old content.
std::expected<void, FileError> write(const std::filesystem::path& path, std::string_view text);

// An unsigned decimal number with an optional leading plus sign, nothing else.
std::optional<std::size_t> parse_unsigned(std::string_view text);

}  // namespace kestrune::small_files
