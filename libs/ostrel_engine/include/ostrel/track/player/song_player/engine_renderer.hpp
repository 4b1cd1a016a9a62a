#pragma once
// The song player's renderer: the engine's offline layer renderer over the playing
// document's sound bank.

#include <memory>

#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

std::shared_ptr<const SongRenderer> engine_renderer();

}  // namespace ostrel::track::player::song_player
