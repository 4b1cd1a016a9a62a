#pragma once
// A layer's volume bound to a param, or freed of it, at the level it had: a bound
// volume plays the param's value times the binding's scale and the file then keeps
// no fixed volume, so the fixed level moves into the scale, and back out of it.

#include <optional>
#include <string>

#include "ostrel/track/multisong/layer.hpp"

namespace tavrin::editing {

// Binds the layer's volume to the param (none frees it). A first binding takes the
// fixed volume as its scale and leaves the fixed volume at 1; another param keeps
// the scale; freeing it makes the scale the fixed volume.
void bind_volume(ostrel::track::multisong::Layer& layer, const std::optional<std::string>& param);

}  // namespace tavrin::editing
