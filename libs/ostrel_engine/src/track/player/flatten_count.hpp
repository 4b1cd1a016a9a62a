#pragma once
// The notes a layer expands to, counted without building one, so that a layer
// beyond the bound is refused before any time or memory goes into expanding it.

#include <cstddef>

#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/player/bank.hpp"

namespace ostrel::track::player::flatten {

// The notes of the layer's own notes, motif placements and subtrack placements, at
// any depth and with their trims and skips, counted until they pass `limit`. Where
// the count cannot finish (an unknown name, a cycle or more placements than the
// walk visits, which the expansion itself reports), the notes counted till then.
std::size_t count_expanded(const multisong::Layer& layer, const bank::SoundBank& bank, std::size_t limit);

}  // namespace ostrel::track::player::flatten
