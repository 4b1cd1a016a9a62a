#pragma once
// The editor's key chords, tested against the frame's key events. A chord matches a
// press of its key when every modifier it names is held and, unless it names Ctrl,
// neither Ctrl nor the command key is; extra Shift and Alt are allowed, so groups
// test their chords with more modifiers first. A match consumes the press.

#include "uikit/frame_input.hpp"

namespace kestrune::chords {

struct Chord {
  SDL_Keycode key = SDLK_UNKNOWN;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

bool matches(const Chord& chord, const uikit::Modifiers& held);
// Consumes the first unconsumed press that matches.
bool take(const Chord& chord);
// A press of the key this frame, consumed or not by this test.
bool pressed(SDL_Keycode key);
// None of Ctrl, Shift, Alt and the command key is held.
bool no_modifier();

}  // namespace kestrune::chords
