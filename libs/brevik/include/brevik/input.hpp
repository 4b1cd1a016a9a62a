#pragma once
// Two questions the program's views ask about the user's input: was a shortcut of the
// command modifier pressed, and did the user last press the pointer inside an area.

#include "brevik/rect.hpp"
#include "uikit/frame_input.hpp"

namespace brevik {

// True when a press of `key` arrived this frame with the command key (Ctrl) held, Shift
// held exactly when `shift` says so, and Alt not held. The press stays in the input.
bool command_pressed(const uikit::FrameInput& input, SDL_Keycode key, bool shift);

// True when the last pointer press in the window, among those inside areas that ask
// this, fell inside `area` (edges included); before any such press, whether the
// pointer is over it. The press is remembered under "brevik::is_active".
bool is_active(const Rect& area);

}  // namespace brevik
