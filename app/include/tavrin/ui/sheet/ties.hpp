#pragma once
// Which earlier note each legato note ties from: among the notes of its layer with
// its sound that end by its start (a thousandth of a beat of slack), the one that
// ends last, the later in the list among equal ends. Worked out once per change of
// the notes, not on every frame.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ostrel/track/multisong/layer.hpp"

namespace tavrin::ui::sheet {

struct Tie {
  std::size_t layer = 0;
  std::size_t from = 0;  // the earlier note
  std::size_t to = 0;    // the legato note
  bool operator==(const Tie&) const = default;
};

// Every tie of the layers, by layer and then by the legato note's place.
std::vector<Tie> find_ties(std::span<const ostrel::track::multisong::Layer> layers);

// The ties of the layers as last worked out; found again only when a note's start,
// length, sound or legato flag, or the notes themselves, changed.
class TieCache {
 public:
  const std::vector<Tie>& ties(std::span<const ostrel::track::multisong::Layer> layers);

 private:
  std::uint64_t fingerprint_ = 0;
  bool filled_ = false;
  std::vector<Tie> ties_;
};

}  // namespace tavrin::ui::sheet
