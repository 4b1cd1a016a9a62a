// The song program's length query lives beside the song length it asks, so the song
// model's folder never reaches up into the player's.

#include <optional>
#include <string_view>
#include <vector>

#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/song_layers.hpp"

namespace ostrel::track::multisong {

std::optional<float> SongProgram::song_length(std::string_view name) const {
  const Song* song = document.sections.songs.get(name);
  if (song == nullptr) return std::nullopt;
  std::vector<const Layer*> layers;
  for (const std::string& layer_name : song->layers) {
    if (const Layer* layer = document.sections.layers.get(layer_name)) layers.push_back(layer);
  }
  return player::song_layers::song_length(document.sections, *song, layers);
}

}  // namespace ostrel::track::multisong
