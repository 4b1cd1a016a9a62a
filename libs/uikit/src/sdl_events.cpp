#include "uikit/sdl_events.hpp"

#include <SDL_events.h>

namespace uikit {

void feed_sdl_event(FrameInput& input, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      input.push_key({.key = event.key.keysym.sym,
                      .scancode = event.key.keysym.scancode,
                      .pressed = event.type == SDL_KEYDOWN,
                      .repeat = event.key.repeat != 0,
                      .modifiers = Modifiers::from_sdl(event.key.keysym.mod)});
      break;
    case SDL_TEXTINPUT:
      input.push_text(event.text.text);
      break;
    default:
      break;
  }
}

}  // namespace uikit
