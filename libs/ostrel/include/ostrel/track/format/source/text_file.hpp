#pragma once
// Reading a whole regular file as UTF-8 text, and nothing else.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::format::source {

// Larger files are refused rather than read into memory.
inline constexpr std::size_t max_text_file_bytes = std::size_t{512} << 20;

// Only regular files are opened: a folder, a FIFO, a device or a socket is refused
// before anything could block, run without end or touch hardware.
std::expected<std::string, IoError> read_text_file(const std::filesystem::path& path);

}  // namespace ostrel::track::format::source
