#pragma once
// The live render's threads give way to the sound: they run as batch work, which
// never preempts a thread that wakes (the audio thread wakes for every device
// block), a little below the priority of the rest of the process, and they are one
// fewer than the cores, so that a core stays free for the audio thread however much
// there is to render. Only what any thread may do for itself is asked for; where
// the system refuses, the render goes on as it is.

#include <cstddef>

namespace ostrel::track::player::song_player {

// How much less the render's threads ask for than the rest of the process, in
// steps of nice.
inline constexpr int render_nice_step = 2;

// For the calling thread, and every thread it starts from now on.
void give_way_to_playback();

// The threads a live render uses at most: one fewer than the usable cores, at
// least one.
std::size_t render_threads();

}  // namespace ostrel::track::player::song_player
