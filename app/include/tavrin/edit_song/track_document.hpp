#pragma once
// The sectioned document of the song format, as the editor reads and writes it.

#include "ostrel/track/multisong/sections.hpp"

namespace tavrin::edit_song {

using ostrel::track::multisong::TrackDocument;

}  // namespace tavrin::edit_song
