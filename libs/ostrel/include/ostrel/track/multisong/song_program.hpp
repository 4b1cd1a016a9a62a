#pragma once
// What the song player plays: a resolved document, every import merged in, and the
// song that plays first; with the consistency checks over its document.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/track/multisong/song.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "quillet/document.hpp"
#include "quillet/parse_error.hpp"

namespace ostrel::track::multisong {

// A named in-memory source text.
using NamedSource = std::pair<std::string, std::string>;

struct SongProgram {
  TrackDocument document;
  std::string entry;
  std::optional<std::filesystem::path> origin;

  // The first song named as the entry; none when there is none.
  const Song* entry_song() const;
  // The length in beats of the first song of that name: its own length when it sets
  // one, else the latest end of its layers' content; its layer names that match no
  // layer count nothing. None when no song has the name.
  std::optional<float> song_length(std::string_view song) const;

  // Checks a resolved document and plays its first song.
  static std::expected<SongProgram, quillet::ParseError> from_document(TrackDocument document,
                                                                       std::optional<std::filesystem::path> origin);
  // Reads the entry source and resolves its imports from the same sources (a later
  // source of a repeated name wins), and the built-in banks; nothing else is read.
  static std::expected<SongProgram, quillet::ParseError> from_sources(std::string_view entry,
                                                                      const std::vector<NamedSource>& sources);

  // The layers at which a chain of subtrack placements comes back to a layer already
  // on it, each once, in byte order.
  std::vector<std::string> cyclic_subtracks() const;
  // "{song}::{marker}" for each jump-at whose marker its own song does not have.
  std::vector<std::string> unresolved_jump_markers() const;
  // Each jump and jump-at target that names no song, as often as it is named.
  std::vector<std::string> unresolved_jump_targets() const;
};

}  // namespace ostrel::track::multisong
