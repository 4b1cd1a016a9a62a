#pragma once
// Reading a whole regular file as UTF-8 text, and nothing else.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::format::source {

// Larger files are refused rather than read into memory. Reading keeps a
// document's lines in about the size of its text, but what the lines are read
// into (notes, curves) takes some times more, and the bound keeps that well
// within a desktop's memory.
inline constexpr std::size_t max_text_file_bytes = std::size_t{64} << 20;

// Only regular files are opened: a folder, a FIFO, a device or a socket is refused
// before anything could block, run without end or touch hardware.
std::expected<std::string, IoError> read_text_file(const std::filesystem::path& path);

}  // namespace ostrel::track::format::source
