#pragma once
// The sound of a document that has none.

#include "ostrel/song/sound.hpp"

namespace tavrin {

// One sine with a short linear attack and decay, full sustain and no release.
ostrel::song::Sound default_sound();

}  // namespace tavrin
