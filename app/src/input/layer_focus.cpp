// Which layers of the current song the mixer and the sheet treat as focused, active
// (taking part in what the user does) and audible (after mute and solo).

#include <algorithm>

#include "tavrin/app/app.hpp"

namespace tavrin {

void App::focus_track(std::size_t layer) {
  if (layer >= model().layers.size()) return;
  focused_track = layer;
  selected_tracks = {layer};
}

bool App::track_active(std::size_t layer) const { return selected_tracks.empty() || selected_tracks.contains(layer); }

bool App::track_audible(std::size_t layer) const {
  const auto& layers = model().layers;
  if (layer >= layers.size()) return false;
  const bool any_solo = std::ranges::any_of(layers, [](const auto& each) { return each.solo; });
  if (any_solo) return layers[layer].solo && !layers[layer].mute;
  return !layers[layer].mute;
}

}  // namespace tavrin
