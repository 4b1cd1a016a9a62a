#pragma once
// The sound that new notes and clips get.

#include <string>

#include "tavrin/app/app.hpp"

namespace tavrin::new_note_sound {

// The first sound by name; a plain sine "default", the document's own, when the
// model has none. The caller commits.
std::string ensure_sound(App& app);
// The chosen sound when the model has it; else `ensure_sound`, which becomes the
// chosen sound. The caller commits.
std::string active_sound(App& app);

}  // namespace tavrin::new_note_sound
