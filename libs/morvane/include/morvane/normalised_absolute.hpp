#pragma once
// The one spelling of a path that names files in the store, the backups and the
// recent list: absolute, without "." and with ".." folded, purely lexical.

#include <filesystem>

namespace morvane {

// Empty stays empty. A relative path is made absolute against the current folder
// (used as given when that fails). Symbolic links are not followed and the file
// need not exist.
std::filesystem::path normalised_absolute(const std::filesystem::path& path);

}  // namespace morvane
