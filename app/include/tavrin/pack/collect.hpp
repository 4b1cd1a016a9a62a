#pragma once
// Gathering a song file and every local `.track` file it imports, directly or
// through other imports, each read once; built-in banks and URLs stay imports.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quillet/imports.hpp"
#include "tavrin/edit_song/track_document.hpp"
#include "tavrin/pack/error.hpp"

namespace tavrin::pack {

// A file's text, or none when it cannot be read (the reason is not used).
using Reader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

struct SourceFile {
  std::filesystem::path path;  // normalised, as it was read
  edit_song::TrackDocument document;
};

// The path rebuilt component by component without the file system: "." dropped, ".."
// taking back the component before it, or kept when there is none to take.
std::filesystem::path normalized(const std::filesystem::path& path);

// The final component as text (invalid bytes replaced), else the whole path.
std::string display_name(const std::filesystem::path& path);

// "@import {path}", with " refresh" when the import asks for it.
std::string external_import_line(const quillet::imports::Import& import);

// Turns a parse error of the file into a pack error naming it.
std::function<PackError(quillet::ParseError)> parse_error(const std::filesystem::path& path);

// Reads one file through the reader, converts an older format in memory, parses and
// checks it.
std::expected<SourceFile, PackError> read_source_file(const std::filesystem::path& path, const Reader& reader);

// Collects the file and, depth first in import order, its local imports, each path
// once; imports with a scheme become external import lines, without repeats.
std::expected<void, PackError> collect_files(const std::filesystem::path& path, const Reader& reader,
                                             std::set<std::filesystem::path>& visited, std::vector<SourceFile>& files,
                                             std::vector<std::string>& external_lines);

}  // namespace tavrin::pack
