#pragma once
// The formant singer: a glottal source shaped by three gliding formant resonators
// and two presence resonators, mixed with filtered frication noise.

#include <span>
#include <vector>

#include "orvox/sing/note.hpp"
#include "orvox/voice.hpp"

namespace orvox::sing {

// Mono samples at the sample rate, faded in over 12 ms and out over 20 ms and
// scaled to a peak of 0.9. Notes shorter than one sample are skipped but still
// shape their neighbours' transitions. A sample rate below 3 Hz (or not finite)
// sings nothing, as does a list without a sample's worth of notes.
std::vector<float> sing(std::span<const Note> notes, const voice::Voice& voice, float sample_rate);

}  // namespace orvox::sing
