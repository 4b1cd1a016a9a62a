/*
 * Places motifs on layers and works out the transpose for a dropped one. `add_motif_instance`
 * picks the selected motif, or else the first by name, and hands it to `place_motif_instance`,
 * which selects the new placement and commits.
 */
#include <algorithm>
#include <cmath>

#include "tavrin/app/app.hpp"

namespace tavrin {

void App::add_motif_instance(std::size_t layer, float beat) {
  std::string motif;
  if (const auto* chosen = std::get_if<Selection::Motif>(&selection.value)) {
    motif = chosen->name;
  } else if (!model().motifs.empty()) {
    motif = model().motifs.begin()->first;
  } else {
    return;
  }
  place_motif_instance(layer, motif, beat, 0.0f);
}

void App::place_motif_instance(std::size_t layer, const std::string& motif, float beat, float transpose) {
  auto& layers = model().layers;
  // Checked before a default sound is ensured, so a bad index changes nothing.
  if (layer >= layers.size()) return;
  std::string sound = ensure_default_sound();
  ostrel::song::MotifInstance placement;
  placement.motif = motif;
  placement.sound = std::move(sound);
  placement.start = std::isfinite(beat) ? std::max(beat, 0.0f) : 0.0f;
  placement.transpose = transpose;
  layers[layer].motifs.push_back(std::move(placement));
  selection = Selection::clip(layer, ClipRef::motif_instance(layers[layer].motifs.size() - 1));
  reserialize();
}

// A motif whose first note is 60, dropped at 64.4, is transposed by 4. An empty or unknown motif
// counts as starting at 0, giving 64.
float App::motif_drop_transpose(const std::string& motif, float pitch) const {
  const auto found = model().motifs.find(motif);
  if (found != model().motifs.end() && !found->second.empty()) return std::round(pitch - found->second.front().pitch);
  return std::round(pitch);
}

}  // namespace tavrin
