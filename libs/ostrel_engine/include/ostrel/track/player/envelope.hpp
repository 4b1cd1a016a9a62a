#pragma once
// The curves that drive one note's voice: its gain over the note and its
// frequency in Hz over the note, both as point curves with x from 0 to 1, played
// as often as the note repeats them.

#include <cstdint>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/song/tuning.hpp"
#include "ostrel/synth/repeated_curve.hpp"

namespace ostrel::track::player::envelope {

// The note's volume curve, repeated as the note asks, scaled by the note's volume
// and `factor`; one flat point for a note without a curve.
synth::RepeatedCurve volume_envelope(const song::Note& note, float factor);

// The note's pitch curve, repeated as the note asks, as frequencies in Hz of the
// tuning at `root` with `pitch_offset` slots added; one flat point for a note
// without a curve.
synth::RepeatedCurve frequency_envelope(const song::Note& note, const song::Tuning& tuning, float root,
                                           float pitch_offset);

}  // namespace ostrel::track::player::envelope
