#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

std::expected<OpenedLayers, PlayerError> SongRenderer::open_song_layers(
    std::span<const multisong::Layer* const> layers, const RenderContext& context) const {
  auto buffers = render_song_layers(layers, context);
  if (!buffers) return std::unexpected(std::move(buffers.error()));
  return OpenedLayers{mixer_build::shared_samples(std::move(*buffers)), {}};
}

}  // namespace ostrel::track::player::song_player
