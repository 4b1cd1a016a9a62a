#pragma once
// From `.track` text to the editable model: reading, the checks of the song format,
// import resolution through the file system and the built-in banks, and the
// conversion of files older than format 0.20.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "quillet/parse_error.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tavrin/edit_song/track_document.hpp"

namespace tavrin::edit_song {

using quillet::ParseError;

// The text read as a sectioned document and checked: no document-level directive but
// `@import`, no text before a section's first block.
std::expected<TrackDocument, ParseError> parse_document(std::string_view text);

// Whether the document holds a section or an import; other text reads to nothing.
bool holds_track_items(const TrackDocument& document);
// Whether the model's own text holds one.
bool holds_track_items(const Song& model);

// The document's imports resolved against the base folder, then the model.
std::expected<Song, ParseError> resolve_document(TrackDocument document,
                                                 const std::optional<std::filesystem::path>& base);

// The normal way from text to model.
std::expected<Song, ParseError> parse_resolved(std::string_view text,
                                               const std::optional<std::filesystem::path>& base);

// The model of the text's own items, its imports left unresolved.
std::expected<Song, ParseError> parse(std::string_view text);

// The text of an import source: a built-in bank for a `std:` name, else the file at
// the resolved path as UTF-8; nothing for a source that cannot be read (a missing
// file, a URL, which is never fetched, an unknown bank), which the resolver skips.
std::optional<std::string> file_loader(const std::filesystem::path& source, bool refresh);

// The converted text of a file older than format 0.20; none for a current file.
// `song_name` names the song a conversion creates (the file's stem).
std::expected<std::optional<std::string>, ParseError> upgraded_source(std::string_view text,
                                                                      std::string_view song_name);

// The name `upgraded_source` gives a converted file's song: the stem of its path,
// or "song" when the path has none.
std::string upgrade_song_name(const std::filesystem::path& path);

}  // namespace tavrin::edit_song
