/*
 * Declines every request to stream, upon which the player renders the song's layers whole before
 * it mixes them.
 */
#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

std::optional<StreamedLayers> SongRenderer::stream_song_layers(std::span<const multisong::Layer* const>,
                                                               const RenderContext&) const {
  return std::nullopt;
}

}  // namespace ostrel::track::player::song_player
