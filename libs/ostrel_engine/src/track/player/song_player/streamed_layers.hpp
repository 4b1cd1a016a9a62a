#pragma once
// The engine's layers of a song as feeds, to be opened and streamed on threads of
// the player's while the mixer plays what is already rendered.

#include <optional>
#include <span>

#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

// Every heard layer with its effects, unpanned. Nothing is opened here: the work
// opens the layers side by side on the cores, and ends with the first failing
// layer's error in layer order.
StreamedLayers stream_engine_layers(std::span<const multisong::Layer* const> layers, const RenderContext& context);

}  // namespace ostrel::track::player::song_player
