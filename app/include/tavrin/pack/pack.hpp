#pragma once
// Packing a song file and its local imports into one self-contained `.track` text,
// checked by loading it again. A pure function of the files it reads: it writes
// nothing and keeps no state.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tavrin/edit_song/track_document.hpp"
#include "tavrin/pack/collect.hpp"
#include "tavrin/pack/error.hpp"

namespace tavrin::pack {

struct Packed {
  std::string text;
  std::vector<std::string> songs;     // in gathering order
  std::vector<std::string> warnings;  // one per later definition that differs from the first
  std::size_t dropped = 0;            // gathered items that nothing kept uses
  // Relative sample paths are written as they were and resolve against the folder
  // of the document that plays them: the packed text plays the same recordings only
  // when it is put in this folder (the entry file's). None when no kept sample path
  // is relative.
  std::optional<std::filesystem::path> valid_beside;
};

// Packs with the file system: each file read whole as UTF-8 text.
std::expected<Packed, PackError> pack_files(const std::filesystem::path& entry);
std::expected<Packed, PackError> pack_with(const std::filesystem::path& entry, const Reader& reader);

// What would keep the packed document from playing as it did: songs naming missing
// layers, jumps to missing songs or markers, layers that place themselves, and local
// imports left behind.
std::vector<std::string> problems_of(const edit_song::TrackDocument& document, const std::string& entry_song);

}  // namespace tavrin::pack
