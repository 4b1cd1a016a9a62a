#pragma once
// Queries on the notes of a layer that the sheet asks before it adds a note.

#include <cstddef>
#include <span>
#include <string_view>

#include "ostrel/track/multisong/layer.hpp"

namespace tavrin::serialize {

// True when a note of the layer, other than those at the ignored indices, has the
// same sound, a pitch less than half a slot away and a span that shares time with
// start .. start + duration; notes that only touch do not overlap.
bool track_overlaps(const ostrel::track::multisong::Layer& layer, std::string_view sound, float pitch, float start,
                    float duration, std::span<const std::size_t> ignored);

}  // namespace tavrin::serialize
