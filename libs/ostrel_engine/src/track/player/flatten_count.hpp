#pragma once
// The notes a layer expands to, counted without building one, so that a layer
// beyond the bound is refused before any time or memory goes into expanding it.

#include <cstddef>

#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/player/bank.hpp"

namespace ostrel::track::player::flatten {

// True when the layer's own notes, motif placements and subtrack placements, at
// any depth and with their trims and skips, are more than `limit` notes. False
// too when the count cannot finish: an unknown name, a cycle or more placements
// than the walk visits, which the expansion itself reports.
bool expands_beyond(const multisong::Layer& layer, const bank::SoundBank& bank, std::size_t limit);

}  // namespace ostrel::track::player::flatten
