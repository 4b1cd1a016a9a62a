#pragma once
// The whole content of a file as bytes.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace morvane {

// The system's error when the file cannot be opened or read (missing, a folder, no rights).
std::expected<std::string, std::error_code> read_file(const std::filesystem::path& file);

}  // namespace morvane
