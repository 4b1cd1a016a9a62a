#pragma once
// A small UTF-8 text file read whole, refusing anything that could block or grow
// without end: only regular files, at most `limit` bytes.

#include "vexil/error.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace vexil {

inline constexpr std::size_t default_file_limit = 1024 * 1024;

std::expected<std::string, Error> read_text_file(const std::filesystem::path& path,
                                                 std::size_t limit = default_file_limit);

}  // namespace vexil
