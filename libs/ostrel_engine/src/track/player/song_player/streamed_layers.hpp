#pragma once
// The engine's layers of a song as streams, to be opened and rendered on a thread of
// their own while the mixer plays the frames already rendered.

#include <expected>
#include <span>

#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

// Every heard layer with its effects, unpanned. Nothing is opened here: the render
// opens the layers side by side on the cores before it renders them, and ends with
// the first failing layer's error in layer order.
std::expected<OpenedLayers, PlayerError> open_streamed_layers(std::span<const multisong::Layer* const> layers,
                                                              const RenderContext& context);

}  // namespace ostrel::track::player::song_player
