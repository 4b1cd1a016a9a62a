#pragma once
// Clips taken out of a layer and put into one: a note, a motif placement or a
// subtrack placement, each in its layer's list of its kind.

#include <optional>

#include "ostrel/track/multisong/layer.hpp"
#include "tavrin/app/records.hpp"

namespace tavrin::editing {

// Removes the clip from its list (later clips move down by one); none when the
// index is past the list's end.
std::optional<ClipContent> take_clip(ostrel::track::multisong::Layer& layer, ClipRef clip);
// Appends the clip to the end of the list of its kind.
ClipRef push_clip(ostrel::track::multisong::Layer& layer, ClipContent content);
// A copy of the clip, when it exists.
std::optional<ClipContent> clip_at(const ostrel::track::multisong::Layer& layer, ClipRef clip);
bool clip_exists(const ostrel::track::multisong::Layer& layer, ClipRef clip);

// A note's start, a placement's start beat.
float clip_start(const ClipContent& content);
void set_clip_start(ClipContent& content, float start);

}  // namespace tavrin::editing
