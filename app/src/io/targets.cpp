/*
 * Answers questions about file targets for dialogs and exports: which folder and name to propose,
 * and which files must not be written over. The proposals come from the live document's path and
 * have a fallback when it has none.
 */
#include "tavrin/io/targets.hpp"

#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::io {

std::optional<std::filesystem::path> document_folder(const App& app) {
  const auto& path = app.doc.document.path;
  // A bare "song.track" has no parent path and gives nullopt, not an empty folder.
  if (path && path->has_parent_path()) return path->parent_path();
  return std::nullopt;
}

std::string document_stem_or(const App& app, const std::string& fallback) {
  if (const auto& path = app.doc.document.path) {
    const std::string stem = path->stem().native();
    if (!stem.empty() && tamsel::is_valid_utf8(stem)) return stem;
  }
  return fallback;
}

// Returns the extension without its dot, lowering ASCII letters alone: "Song.TRACK" gives "track".
// No extension, or one that isn't valid UTF-8, gives an empty string.
std::string lower_extension(const std::filesystem::path& path) {
  std::string extension = path.extension().native();
  if (extension.empty() || !tamsel::is_valid_utf8(extension)) return {};
  extension.erase(0, 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

void remember_dialog_folder(App& app, const std::filesystem::path& chosen) {
  if (chosen.has_parent_path()) app.dialog_dir = chosen.parent_path();
}

std::optional<std::string> refused_target(const App& app, const std::filesystem::path& target,
                                          bool writes_song_document) {
  // A document open in a tab would be replaced under the editor, which then saves
  // its own text over whatever was written, or loses it on the next reload.
  if (app.find_document(target)) return display_path(target) + " is open in a tab \u2014 choose another file";
  // Compared in lower case, so "a.TRACK" is refused as well.
  if (!writes_song_document && lower_extension(target) == "track") {
    return display_path(target) + " is a song document \u2014 choose another file name";
  }
  return std::nullopt;
}

}  // namespace tavrin::io
