/*
 * Turns a frame's key events into the named commands that the rest of the interface asks about.
 * Each query compares the events with constant chords through one shared test of key, modifiers,
 * repeat and consumption. Queries leave the input as it is, while the take functions consume the
 * matching events so that later queries no longer see them. A caller that needs both must
 * therefore ask before it takes.
 */
#include "tavrin/ui/chords.hpp"

namespace tavrin::ui::chords {

namespace {

// Which modifiers a chord allows.
enum class Mods {
  Any,         // whatever is held
  None,        // nothing held at all
  Plain,       // neither Ctrl nor Alt; Shift optional
  Command,     // Ctrl held, Alt not held, Shift exactly as the chord says
  CtrlXorAlt,  // exactly one of Ctrl and Alt; Shift optional
};

// A chord given only a key counts with any modifiers held, and again on each auto-repeat.
struct Chord {
  SDL_Keycode key = SDLK_UNKNOWN;
  Mods mods = Mods::Any;
  bool shift = false;         // for Mods::Command: Shift held
  bool skip_repeats = false;  // an auto-repeat of a held key does not count
};

// Shift must match exactly, so Ctrl+A and Ctrl+Shift+A never answer to the same chord.
// Auto-repeats count.
constexpr Chord command(SDL_Keycode key, bool shift = false) { return {key, Mods::Command, shift}; }

constexpr Chord escape{SDLK_ESCAPE};
constexpr Chord delete_key{SDLK_DELETE};
constexpr Chord backspace{SDLK_BACKSPACE};
constexpr Chord home{SDLK_HOME};
constexpr Chord end{SDLK_END};
// The arrows serve two sets of chords that cannot overlap: Shift+Up matches only the plain one,
// Ctrl+Up only the nudge, and Ctrl+Alt+Up neither.
constexpr Chord left{SDLK_LEFT, Mods::Plain};
constexpr Chord right{SDLK_RIGHT, Mods::Plain};
constexpr Chord up{SDLK_UP, Mods::Plain};
constexpr Chord down{SDLK_DOWN, Mods::Plain};
constexpr Chord nudge_up{SDLK_UP, Mods::CtrlXorAlt};
constexpr Chord nudge_down{SDLK_DOWN, Mods::CtrlXorAlt};
constexpr Chord nudge_left{SDLK_LEFT, Mods::CtrlXorAlt};
constexpr Chord nudge_right{SDLK_RIGHT, Mods::CtrlXorAlt};
constexpr Chord select_all = command(SDLK_a);
constexpr Chord select_layer = command(SDLK_a, true);
constexpr Chord loop = command(SDLK_l);
constexpr Chord insert_time = command(SDLK_i);
constexpr Chord marker = command(SDLK_m);
constexpr Chord record = command(SDLK_r);
// Page Down alone, with Ctrl, and with Ctrl+Shift are three separate chords; with Shift alone it
// matches none of them.
constexpr Chord next_layer{SDLK_PAGEDOWN, Mods::None};
constexpr Chord previous_layer{SDLK_PAGEUP, Mods::None};
constexpr Chord next_tab = command(SDLK_PAGEDOWN);
constexpr Chord previous_tab = command(SDLK_PAGEUP);
constexpr Chord tab_forward = command(SDLK_PAGEDOWN, true);
constexpr Chord tab_back = command(SDLK_PAGEUP, true);
// Allows any modifiers because play_key sorts them out itself.
constexpr Chord space{SDLK_SPACE};
// Skips repeats, so holding Enter down counts as one press.
constexpr Chord enter{SDLK_RETURN, Mods::None, false, true};
constexpr Chord keypad_enter{SDLK_KP_ENTER, Mods::None, false, true};
constexpr Chord copy = command(SDLK_c);
constexpr Chord paste = command(SDLK_v);
constexpr Chord duplicate = command(SDLK_d);
constexpr Chord redo = command(SDLK_z, true);
constexpr Chord help_key{SDLK_F1, Mods::None};
constexpr Chord list_chord = command(SDLK_h);

bool allows(const Chord& chord, const uikit::Modifiers& held) {
  switch (chord.mods) {
    case Mods::Any: return true;
    case Mods::None: return !held.any();
    case Mods::Plain: return !held.ctrl && !held.alt;
    case Mods::Command: return held.ctrl && held.shift == chord.shift && !held.alt;
    // Comparing the two flags for inequality is an exclusive or: both held or neither held gives
    // false.
    case Mods::CtrlXorAlt: return held.ctrl != held.alt;
  }
  return false;
}

// A consumed event no longer counts for any chord, which is how taking a key hides it from later
// queries.
bool counts(const Chord& chord, const uikit::KeyEvent& event) {
  return event.pressed && !event.consumed && event.key == chord.key && !(chord.skip_repeats && event.repeat) &&
         allows(chord, event.modifiers);
}

// The first matching event decides, and its Shift state is reported; further matches in the same
// frame add nothing.
Press press_of(const uikit::FrameInput& input, const Chord& chord) {
  for (const uikit::KeyEvent& event : input.events()) {
    if (counts(chord, event)) return {true, event.modifiers.shift};
  }
  return {};
}

bool pressed(const uikit::FrameInput& input, const Chord& chord) { return press_of(input, chord).came; }

// Goes through all events rather than stopping at the first match, since a second press in the
// same frame would otherwise still count.
void take(uikit::FrameInput& input, const Chord& chord) {
  const auto events = input.events();
  for (std::size_t index = 0; index < events.size(); ++index) {
    if (counts(chord, events[index])) input.consume_at(index);
  }
}

}  // namespace

bool escape_key(const uikit::FrameInput& input) { return pressed(input, escape); }

bool delete_keys(const uikit::FrameInput& input) { return pressed(input, delete_key) || pressed(input, backspace); }

// Home reports only that it was pressed, while the other three also carry whether Shift was held.
Seek seek_keys(const uikit::FrameInput& input) {
  return {pressed(input, home), press_of(input, end), press_of(input, left), press_of(input, right)};
}

SelectAll selection_chords(const uikit::FrameInput& input) {
  return {pressed(input, select_all), pressed(input, select_layer)};
}

// Either Ctrl or Alt brings these about, and the result does not say which; only Shift is passed
// on.
Transform note_transform_keys(const uikit::FrameInput& input) {
  return {press_of(input, nudge_up), press_of(input, nudge_down), press_of(input, nudge_left),
          press_of(input, nudge_right)};
}

Volume note_volume_keys(const uikit::FrameInput& input) { return {press_of(input, up), press_of(input, down)}; }

View view_keys(const uikit::FrameInput& input) {
  return {pressed(input, next_layer), pressed(input, previous_layer), pressed(input, next_tab),
          pressed(input, previous_tab), pressed(input, tab_forward),    pressed(input, tab_back)};
}

// Ctrl is tested before Shift, so Ctrl+Shift+Space goes to the start and does not stop. Alt is not
// looked at, so Alt+Space toggles. Different presses in one frame can set several flags, but two
// plain presses still set toggle just once.
Play play_key(const uikit::FrameInput& input) {
  Play play;
  for (const uikit::KeyEvent& event : input.events()) {
    if (!counts(space, event)) continue;
    const uikit::Modifiers& held = event.modifiers;
    if (held.ctrl) {
      play.to_start = true;
    } else if (held.shift) {
      play.stop = true;
    } else {
      play.toggle = true;
    }
  }
  return play;
}

bool lyric_focus_key(const uikit::FrameInput& input) { return pressed(input, enter) || pressed(input, keypad_enter); }

// Takes both Enter keys, matching the pair that lyric_focus_key accepts.
void take_lyric_focus_key(uikit::FrameInput& input) {
  take(input, enter);
  take(input, keypad_enter);
}

Song song_chords(const uikit::FrameInput& input) {
  return {pressed(input, loop), pressed(input, insert_time), pressed(input, marker), pressed(input, record)};
}

Clipboard clipboard_chords(const uikit::FrameInput& input) {
  return {pressed(input, copy), pressed(input, paste), pressed(input, duplicate)};
}

bool redo_chord(const uikit::FrameInput& input) { return pressed(input, redo); }

bool take_shortcuts_list_keys(uikit::FrameInput& input) {
  // Read before the keys are taken; the other way round the answer would always be false.
  const bool came = pressed(input, help_key) || pressed(input, list_chord);
  take(input, help_key);
  take(input, list_chord);
  return came;
}

}  // namespace tavrin::ui::chords
