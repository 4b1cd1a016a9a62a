#pragma once
// Feeds SDL's keyboard and text events into the frame's input.

#include "uikit/frame_input.hpp"

union SDL_Event;

namespace uikit {

// Key downs, key ups and typed text; every other event is ignored.
void feed_sdl_event(FrameInput& input, const SDL_Event& event);

}  // namespace uikit
