#pragma once
// The beat arithmetic shared by notes recorded from held keys and hummed notes:
// the snap grid, the length a finished note gets, the shortest note worth
// writing for a sound, and the beat of the editor's own clock while the
// transport is stopped.

#include "ostrel/song/sound.hpp"

namespace tavrin::input {

// The beat on the nearest multiple of the snap step (halves away from zero);
// unchanged while snapping is off (a step of 0 or less).
float snapped(float beat, float snap);

// The length of a note released after `held` beats: at least `minimum`, and on the
// snap grid when it is on, never shorter than the minimum for that. A held time
// that is not a number gives the minimum.
float finished_duration(float held, float minimum, float snap);

// The shortest note: the snap step (a quarter beat while snapping is off) or the
// sound's attack, decay and release at the tempo, whichever is longer. Without a
// sound, or when its times give no finite number of beats, the grid alone.
float minimum_duration(float snap, const ostrel::song::Sound* sound, float bpm);

// The beat `seconds` after a clock started at `start_beat`, at the tempo.
float clock_beat(float start_beat, double seconds, float bpm);

}  // namespace tavrin::input
