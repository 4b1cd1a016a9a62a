#include "kestrune/chords.hpp"

#include "uikit/context.hpp"

namespace kestrune::chords {

bool matches(const Chord& chord, const uikit::Modifiers& held) {
  if (chord.shift && !held.shift) return false;
  if (chord.alt && !held.alt) return false;
  if (chord.ctrl) return held.ctrl;
  return !held.ctrl && !held.command;
}

bool take(const Chord& chord) {
  return uikit::current().input().consume(chord.key, [&](const uikit::Modifiers& held) { return matches(chord, held); });
}

bool pressed(SDL_Keycode key) { return uikit::current().input().pressed(key); }

bool no_modifier() { return !uikit::current().input().held().any(); }

}  // namespace kestrune::chords
