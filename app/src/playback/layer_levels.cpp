// The levels the mixer shows beside the layers of the song on screen: those of the
// song playing, and only in the document and song that play. Layers are matched by
// name, so neither a motif auditioned alone nor a layer added since the start lends a
// row the level of another layer.

#include <algorithm>

#include "ostrel/track/multisong/resolve.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin {

std::vector<ostrel::track::mixer::Levels> App::shown_layer_levels() const {
  std::vector<ostrel::track::mixer::Levels> shown(model().layers.size());
  const auto& playback = player.playback();
  if (!play_started || !playback || playing_document_id != active_document_id || playback->song != model().song_name) {
    return shown;
  }
  const auto* song = ostrel::track::multisong::resolve_song(playback->document->sections, playback->song);
  if (song == nullptr) return shown;
  const std::vector<ostrel::track::mixer::Levels> levels = player.layer_levels();
  for (std::size_t index = 0; index < shown.size(); ++index) {
    const auto found = std::ranges::find(song->layers, model().layers[index].name);
    const auto at = static_cast<std::size_t>(found - song->layers.begin());
    if (at < levels.size()) shown[index] = levels[at];
  }
  return shown;
}

}  // namespace tavrin
