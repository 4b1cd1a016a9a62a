#pragma once
// A motif played on its own: a copy of the model with the songs' layers and jumps
// taken out and one layer that places the motif at beat 0, so it sounds with every
// sound, tuning, tempo and param of the document, as it would inside the song.

#include <string>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::playback {

edit_song::Song motif_song(const edit_song::Song& model, const std::string& motif, const std::string& sound,
                           const std::string& layer_name);

}  // namespace tavrin::playback
