#pragma once
// A Standard MIDI File made up for the render benchmark: type 1, 16 tracks, each
// 90 bars of 4/4 at 120 beats per minute in eighth notes, every track on its own
// channel (the 17th shares the first's) and instrument with its own repeating
// pattern. The same bytes every time.

#include <cstdint>
#include <vector>

namespace tavrin::bench {

inline constexpr int eighth_note_tracks = 16;
inline constexpr int eighth_note_bars = 90;

std::vector<std::uint8_t> eighth_note_midi(int tracks = eighth_note_tracks, int bars = eighth_note_bars);

}  // namespace tavrin::bench
