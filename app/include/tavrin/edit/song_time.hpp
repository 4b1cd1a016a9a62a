#pragma once
// The time line of the current song: beats inserted, a span removed, a region
// stretched or squeezed. They move the starts of the notes and motif placements of
// the current song's layers, its subtitles, its length, its markers and the beats
// its jumps-at fire at, so a jump still turns where its phrase ends; subtrack
// placements, the layers elsewhere in the file and the other songs stay.

#include <cstddef>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::editing {

// Every start at or after the beat moves by `beats` (a signed count), raised to at
// least 0; the length too when it lies at or after the beat.
void shift_song_time(edit_song::Song& model, float beat, float beats);

// What starts in [first, first + beats) is removed, but a marker or a jump-at beat
// there moves to `first`; what starts at or after the span's end moves back by
// `beats`.
void remove_song_time(edit_song::Song& model, float first, float beats);

// The region [start, end) scaled by the factor, what follows it moved by the
// change of its length; the number of motif placements that moved inside it.
std::size_t scale_song_region(edit_song::Song& model, float start, float end, float factor);

}  // namespace tavrin::editing
