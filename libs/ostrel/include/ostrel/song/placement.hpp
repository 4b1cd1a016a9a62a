#pragma once
// Placements of a motif, or of another layer, inside a layer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ostrel/song/note.hpp"

namespace ostrel::song {

// The notes of a placement that take part: indices from `from` to
// from + count - 1.
struct TrimRange {
  std::uint64_t from = 0;
  std::uint64_t count = 0;

  bool contains(std::uint64_t index) const { return index >= from && index - from < count; }

  bool operator==(const TrimRange&) const = default;
};

struct MotifInstance {
  // Beat at which the motif's beat 0 falls.
  float start = 0.0f;
  std::string motif;
  // The sound that plays every note of the motif.
  std::string sound;
  // Pitch offset in slots added to every note.
  float transpose = 0.0f;
  // Unset: the holding layer's tuning.
  std::optional<std::string> tuning;
  // Scale onto whose nearest slot every placed note is pulled.
  std::optional<std::string> snap;
  std::vector<NoteOverride> overrides;
  std::optional<TrimRange> trim;

  bool operator==(const MotifInstance&) const = default;
};

struct SubtrackInstance {
  float start = 0.0f;
  // The placed layer.
  std::string layer;
  // Replaces the sounds of the placed notes when set.
  std::optional<std::string> sound;
  float transpose = 0.0f;
  std::optional<std::string> tuning;
  std::optional<std::string> snap;
  std::vector<NoteOverride> overrides;
  std::optional<TrimRange> trim;

  bool operator==(const SubtrackInstance&) const = default;
};

// The override that counts for a note: the first with its index; none when
// no override names it.
const NoteOverride* find_override(std::span<const NoteOverride> overrides, std::uint64_t index);

}  // namespace ostrel::song
