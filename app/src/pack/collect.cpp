/*
 * Reads a song file and everything it imports from disk into one list for packing. collect_files
 * walks depth first: it reads a file through the given Reader, appends it, then follows its
 * imports. Links with a scheme aren't followed but gathered as @import lines. The entry file
 * therefore ends up first in the list, which the packing step relies on.
 */
#include "tavrin/pack/collect.hpp"

#include <algorithm>

#include "quillet/import_list.hpp"
#include "quillet/import_paths.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::pack {

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path& path) { return tamsel::to_valid_utf8(path.native()); }

}  // namespace

// Works on the text of the path and never asks the disk, so symbolic links aren't resolved.
// "songs/../lib/./a.track" becomes "lib/a.track", while a leading ".." has nothing to cancel and
// stays.
fs::path normalized(const fs::path& path) {
  fs::path result;
  for (const fs::path& component : path) {
    if (component == ".") continue;
    if (component == "..") {
      const bool nothing_to_take = !result.has_relative_path() || result.filename() == "..";
      if (nothing_to_take) {
        result /= component;
      } else {
        result = result.parent_path();
      }
      continue;
    }
    result /= component;
  }
  return result;
}

std::string display_name(const fs::path& path) {
  // A path that ends in a slash has no file name, so it is shown whole.
  return path.has_filename() ? tamsel::to_valid_utf8(path.filename().native()) : shown(path);
}

std::string external_import_line(const quillet::imports::Import& import) {
  return "@import " + import.path + (import.refresh ? " refresh" : "");
}

std::function<PackError(quillet::ParseError)> parse_error(const fs::path& path) {
  // The function holds its own copy of the shown path and can outlive the argument.
  return [shown_path = shown(path)](quillet::ParseError error) {
    return PackError{PackError::Parse{shown_path, std::move(error)}};
  };
}

std::expected<SourceFile, PackError> read_source_file(const fs::path& path, const Reader& reader) {
  std::optional<std::string> text = reader(path);
  if (!text) return std::unexpected(PackError{PackError::CannotRead{shown(path)}});
  auto upgraded = edit_song::upgraded_source(*text, edit_song::upgrade_song_name(path));
  if (!upgraded) return std::unexpected(parse_error(path)(std::move(upgraded.error())));
  // An empty optional means there is nothing to replace, and the text stays as read.
  if (*upgraded) text = std::move(**upgraded);
  auto document = edit_song::parse_document(*text);
  if (!document) return std::unexpected(parse_error(path)(std::move(document.error())));
  return SourceFile{path, std::move(*document)};
}

std::expected<void, PackError> collect_files(const fs::path& path, const Reader& reader, std::set<fs::path>& visited,
                                             std::vector<SourceFile>& files, std::vector<std::string>& external_lines) {
  // Marked before the file is read, so files that import each other end the recursion here. Paths
  // must arrive normalized, or two spellings of one file would count as two.
  if (!visited.insert(path).second) return {};
  auto file = read_source_file(path, reader);
  if (!file) return std::unexpected(std::move(file.error()));
  files.push_back(std::move(*file));
  // The list may grow while imports are collected: copy what is needed first.
  const std::vector<quillet::imports::Import> imports =
      quillet::imports::imports_of(files.back().document.preamble, files.back().document.unknown);
  const fs::path folder = path.parent_path();
  for (const quillet::imports::Import& import : imports) {
    // Flattening puts all names into one file, which leaves no place for an alias.
    if (import.alias) return std::unexpected(PackError{PackError::AliasedImport{shown(path)}});
    if (quillet::imports::has_scheme(import.path)) {
      std::string line = external_import_line(import);
      // Duplicates are judged by the whole line, so the same link with and without "refresh" is
      // kept twice.
      if (std::ranges::find(external_lines, line) == external_lines.end()) external_lines.push_back(std::move(line));
      continue;
    }
    // Import paths are relative to the file that names them, not to the entry file.
    const fs::path resolved = normalized(quillet::imports::resolve_import_path(
        folder.empty() ? std::nullopt : std::optional<fs::path>(folder), import.path));
    if (auto collected = collect_files(resolved, reader, visited, files, external_lines); !collected) return collected;
  }
  return {};
}

}  // namespace tavrin::pack
