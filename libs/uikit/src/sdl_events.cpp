/*
 * Translates SDL events into calls on FrameInput: keys and text are appended to the frame, while
 * mouse presses and moves only update whether the pointer is a touch.
 */
#include "uikit/sdl_events.hpp"

#include <SDL_events.h>
#include <SDL_touch.h>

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
    case SDL_MOUSEBUTTONDOWN:
      // SDL gives the mouse events it makes from touches this special mouse id.
      input.set_pointer_touch(event.button.which == SDL_TOUCH_MOUSEID);
      break;
    case SDL_MOUSEMOTION:
      input.set_pointer_touch(event.motion.which == SDL_TOUCH_MOUSEID);
      break;
    case SDL_TEXTINPUT:
      input.push_text(event.text.text);
      break;
    default:
      break;
  }
}

}  // namespace uikit
