#pragma once
// Standard MIDI Files made up for the render benchmarks, type 1 at 120 beats per
// minute in 4/4, the same bytes every time. Two kinds:
// - eighth notes: 16 tracks of 90 bars unless told, every track on its own channel
//   (the 17th shares the first's) and instrument with its own repeating pattern of
//   single eighth notes;
// - a band: as a General MIDI file from a sequencer, the tempo on the first track
//   with notes of its own, a drum kit on channel 10, instruments of every family,
//   melodies in eighth notes over chords held a beat or two.

#include <cstdint>
#include <vector>

namespace tavrin::bench {

inline constexpr int eighth_note_tracks = 16;
inline constexpr int eighth_note_bars = 90;

std::vector<std::uint8_t> eighth_note_midi(int tracks = eighth_note_tracks, int bars = eighth_note_bars);
std::vector<std::uint8_t> band_midi(int tracks, int bars);

}  // namespace tavrin::bench
