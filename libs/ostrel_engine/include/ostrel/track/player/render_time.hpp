#pragma once
// Beats as the renderer reaches them: times that are not numbers, and beats at or
// past the point where a slowing tempo ramp comes to a stop, are never reached;
// and the one bound on the length of any render.

#include <cstdint>
#include <optional>

#include "ostrel/song/tempo.hpp"
#include "ostrel/track/player/frames.hpp"

namespace ostrel::track::player::render_time {

// The longest render, in frames: one hour. A song or layer that would run longer
// fails instead of asking for memory that no machine has.
inline constexpr std::uint64_t max_render_frames = std::uint64_t{3600} * sample_rate;

// The latest beat the tempo reaches. A ramp below 1 slows the tempo to 0 at beat
// span / (1 - ramp); the last beat before it whose time is a finite number is the
// latest. Any other tempo reaches every beat (+infinity).
float last_reachable_beat(const song::Tempo& tempo);

// The seconds at a beat where something starts, or none when the song never
// gets there: the beat is not finite, lies past `last_reachable_beat`, or its
// time is not a finite number.
std::optional<double> start_seconds(const song::Tempo& tempo, float beat);

// The seconds at a beat where something ends (a note, a loop, a song), the beat
// held at `last_reachable_beat`; none when the beat is not finite. The result may
// be +infinity for a finite beat too far away for the time to be written.
std::optional<double> end_seconds(const song::Tempo& tempo, float beat);

}  // namespace ostrel::track::player::render_time
