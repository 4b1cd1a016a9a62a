#pragma once
// The tempo a song plays at, whatever its text says: a value that is no finite
// number never stretches a note to an hour or squeezes it to nothing.

#include "ostrel/song/tempo.hpp"

namespace ostrel::song {

// The tempo of a song that sets none, and of one whose tempo is no finite number.
inline constexpr float default_bpm = 120.0f;

// The beats per minute a song plays at: the default for a value that is no
// finite number (NaN, inf), at least 1 otherwise.
float playable_bpm(float bpm);

// The tempo a song plays at from its bpm and ramp over `span` beats: a bpm or
// end tempo that is no finite number plays steadily at the default, a ramp
// never falls below 0.001 and the span never reaches 0.
Tempo playable_tempo(float bpm, float ramp, float span);

}  // namespace ostrel::song
