#pragma once
// What the browser changes on disk, none of which ever overwrites or follows a link:
// creating a file or folder under a free default name, and moving or renaming.

#include <filesystem>
#include <optional>
#include <string_view>

namespace brevik::browser {

// Creates "{base}", else "{base} 2" ... "{base} 99", in the folder: a folder with
// `as_folder`, else an empty file. A name is taken when anything, a dangling link
// included, stands there. The new path, or none when every name is taken or the
// folder refuses.
std::optional<std::filesystem::path> create_free(const std::filesystem::path& folder, std::string_view base,
                                                 bool as_folder);

// Moves (or renames) the path to the target in one step that fails rather than
// replace anything there; false, with nothing changed, when the two are the same
// path, the target exists, or the move fails.
bool relocate(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace brevik::browser
