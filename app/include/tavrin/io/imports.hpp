#pragma once
// The file side of a document's imports: picking a `.track` file and writing its
// path relative to the document's folder, a new song importing a link, and opening
// the file behind an import.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {
class App;
}

namespace tavrin::io {

// The "Track" open dialog; its answer goes to `add_import_path`.
void add_import_dialog(App& app);

// Imports the file, by its path relative to the document's folder when it has one.
void add_import_path(App& app, const std::filesystem::path& file);

// The path from the folder to the target, both canonicalised; none when either
// cannot be, or the target is the folder itself.
std::optional<std::filesystem::path> pathdiff_relative(const std::filesystem::path& target,
                                                       const std::filesystem::path& base);

// Fetches the link as `io::import_url` does: a link that is no web link, or whose
// download fails or holds no track document, is refused, and no song is made.
void add_import_link(App& app, std::string_view link);

// A new untitled song whose whole text is the link's import line: "New song importing
// {}", then the notice that nothing of a linked file reaches a song.
void new_song_importing(App& app, std::string_view link);
inline constexpr std::string_view link_import_notice =
    " \u2014 a linked import is kept in the file but never fetched, so its sounds are not available";

// Shows the file behind the import: its tab when one is open, else opens it. A URL
// does nothing.
void activate_import(App& app, std::string_view import_path);

}  // namespace tavrin::io
