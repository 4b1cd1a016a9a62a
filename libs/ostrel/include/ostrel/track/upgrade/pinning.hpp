#pragma once
// Fixing one motif placement onto a scale of a finer grid by per-note
// overrides, instead of converting its motif.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"

namespace ostrel::track::upgrade {

// The fields of a placement that pinning reads and may change.
struct PlacementPitches {
  float& transpose;
  std::optional<std::string>& tuning;
  std::vector<song::NoteOverride>& overrides;
};

struct Pinning {
  // Ascending slots of the grid that the scale selects.
  std::vector<std::size_t> slots;
  // The tuning the scale belongs to.
  std::string tuning;
  std::size_t slots_per_period = 12;

  // Rewrites the placement so that every placed note lands on the slot of its
  // degree in this scale: `source_slots` are the slots of the grid that the
  // motif's pitches are degrees of, `range` the note indices that take part
  // (every note when none). Returns whether the placement changed; declines,
  // changing nothing, when the placement cannot be pinned.
  bool pin(std::span<const std::size_t> source_slots, PlacementPitches placement,
           std::optional<song::TrimRange> range, std::span<const song::Note> notes) const;
};

}  // namespace ostrel::track::upgrade
