#pragma once
// The targets the singer glides between, after neighbouring phonemes have lent
// each other voicing and formants.

#include <span>
#include <vector>

#include "orvox/sing/blend.hpp"
#include "orvox/sing/note.hpp"

namespace orvox::sing {

struct Target {
  Blend blend;            // what the note glides to and from
  float own_voicing = 0;  // the phoneme's own voicing, which a stop's burst uses
};

// One target per note, at the formant shift. A silent phoneme (amplitude 0, the
// closure of a stop) takes the larger voicing of itself and its neighbours, so that
// a voiced neighbour fades into it without turning to noise. A voiceless phoneme
// takes the formants of a voiced neighbour (the next one first), so that formants
// move only between voiced sounds. Each note gets one target whichever neighbour
// looks at it, so neighbouring notes meet where their glides end.
std::vector<Target> targets(std::span<const Note> notes, float formant_shift);

}  // namespace orvox::sing
