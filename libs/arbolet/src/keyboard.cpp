/*
 * Maps key presses to tree actions through a table that is searched from the top. The first chord
 * that matches a press is consumed and its action returned, so one call yields at most one action.
 * Because `matches` lets extra Alt or Shift through, chords that need them have to stand above the
 * plainer ones for the same key.
 */
#include "arbolet/keyboard.hpp"

#include <array>

namespace arbolet::keyboard {

namespace {

struct Chord {
  SDL_Keycode key;
  bool alt = false;
  bool shift = false;
  bool command = false;
  Action action;
};

using K = Action::Kind;

constexpr Action step(K kind, Step with) { return {kind, with}; }
// These kinds ignore the step, so `Up` is only a filler.
constexpr Action plain(K kind) { return {kind, Step::Up}; }

// With Ctrl+Shift+Home held, Extend matches first; placed below the Ctrl+Home entry it would never
// be reached.
const std::array<Chord, 29> table = {{
    {SDLK_UP, true, false, false, plain(K::SwapUp)},
    {SDLK_DOWN, true, false, false, plain(K::SwapDown)},
    {SDLK_UP, false, false, true, step(K::Cursor, Step::Up)},
    {SDLK_DOWN, false, false, true, step(K::Cursor, Step::Down)},
    {SDLK_SPACE, false, false, true, plain(K::Toggle)},
    {SDLK_UP, false, true, false, step(K::Extend, Step::Up)},
    {SDLK_DOWN, false, true, false, step(K::Extend, Step::Down)},
    {SDLK_PAGEUP, false, true, false, step(K::Extend, Step::PageUp)},
    {SDLK_PAGEDOWN, false, true, false, step(K::Extend, Step::PageDown)},
    {SDLK_HOME, false, true, false, step(K::Extend, Step::Home)},
    {SDLK_END, false, true, false, step(K::Extend, Step::End)},
    {SDLK_HOME, false, true, true, step(K::Extend, Step::Home)},
    {SDLK_END, false, true, true, step(K::Extend, Step::End)},
    {SDLK_HOME, false, false, true, step(K::Cursor, Step::Home)},
    {SDLK_END, false, false, true, step(K::Cursor, Step::End)},
    {SDLK_a, false, false, true, plain(K::SelectAll)},
    {SDLK_RIGHT, true, false, false, plain(K::Indent)},
    {SDLK_LEFT, true, false, false, plain(K::Outdent)},
    {SDLK_UP, false, false, false, step(K::Move, Step::Up)},
    {SDLK_DOWN, false, false, false, step(K::Move, Step::Down)},
    {SDLK_PAGEUP, false, false, false, step(K::Move, Step::PageUp)},
    {SDLK_PAGEDOWN, false, false, false, step(K::Move, Step::PageDown)},
    {SDLK_HOME, false, false, false, step(K::Move, Step::Home)},
    {SDLK_END, false, false, false, step(K::Move, Step::End)},
    {SDLK_LEFT, false, false, false, plain(K::Collapse)},
    {SDLK_RIGHT, false, false, false, plain(K::Expand)},
    {SDLK_F2, false, false, false, plain(K::Rename)},
    {SDLK_DELETE, false, false, false, plain(K::Remove)},
    {SDLK_RETURN, false, false, false, plain(K::Activate)},
}};

// Ctrl has to agree exactly, while Alt and Shift count only when the chord asks for them. Shift+F2
// still renames, but Ctrl+F2 does not.
bool matches(const Chord& chord, const uikit::Modifiers& held) {
  return (!chord.alt || held.alt) && (!chord.shift || held.shift) && chord.command == held.ctrl;
}

}  // namespace

std::optional<Action> Action::pressed(uikit::FrameInput& input) {
  for (const Chord& chord : table) {
    if (input.consume(chord.key, [&](const uikit::Modifiers& held) { return matches(chord, held); })) {
      return chord.action;
    }
  }
  return std::nullopt;
}

}  // namespace arbolet::keyboard
