#pragma once
// Pieces of building a song's mixer that the renderer shares.

#include <filesystem>
#include <optional>

namespace ostrel::track::player::mixer_build {

// A sample file as the renderer opens it: an absolute path, or any path when
// there is no origin folder, as it is; otherwise joined to the origin folder.
std::filesystem::path resolve_path(const std::optional<std::filesystem::path>& origin,
                                   const std::filesystem::path& path);

}  // namespace ostrel::track::player::mixer_build
