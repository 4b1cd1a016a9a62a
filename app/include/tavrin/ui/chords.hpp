#pragma once
// The editor's keyboard chords, read group by group from one frame's key presses.
// Each reader looks once at the presses not yet consumed and says which of its
// chords came; the dispatcher takes a chord's presses out of the frame only when it
// acted on them, so a view drawn after it still sees the keys it left.

#include <SDL_keycode.h>

#include "uikit/frame_input.hpp"

namespace tavrin::ui::chords {

// Which modifiers a chord allows.
enum class Mods {
  Any,         // whatever is held
  None,        // nothing held at all
  Plain,       // neither Ctrl nor Alt; Shift optional
  Command,     // Ctrl held, Alt not held, Shift exactly as the chord says
  CtrlXorAlt,  // exactly one of Ctrl and Alt; Shift optional
};

struct Chord {
  SDL_Keycode key = SDLK_UNKNOWN;
  Mods mods = Mods::Any;
  bool shift = false;         // for Mods::Command: Shift held
  bool skip_repeats = false;  // an auto-repeat of a held key does not count
};

constexpr Chord command(SDL_Keycode key, bool shift = false) { return {key, Mods::Command, shift}; }

inline constexpr Chord escape{SDLK_ESCAPE};
inline constexpr Chord delete_key{SDLK_DELETE};
inline constexpr Chord backspace{SDLK_BACKSPACE};
inline constexpr Chord home{SDLK_HOME};
inline constexpr Chord end{SDLK_END};
inline constexpr Chord left{SDLK_LEFT, Mods::Plain};
inline constexpr Chord right{SDLK_RIGHT, Mods::Plain};
inline constexpr Chord up{SDLK_UP, Mods::Plain};
inline constexpr Chord down{SDLK_DOWN, Mods::Plain};
inline constexpr Chord nudge_up{SDLK_UP, Mods::CtrlXorAlt};
inline constexpr Chord nudge_down{SDLK_DOWN, Mods::CtrlXorAlt};
inline constexpr Chord nudge_left{SDLK_LEFT, Mods::CtrlXorAlt};
inline constexpr Chord nudge_right{SDLK_RIGHT, Mods::CtrlXorAlt};
inline constexpr Chord select_all = command(SDLK_a);
inline constexpr Chord select_layer = command(SDLK_a, true);
inline constexpr Chord loop = command(SDLK_l);
inline constexpr Chord insert_time = command(SDLK_i);
inline constexpr Chord marker = command(SDLK_m);
inline constexpr Chord record = command(SDLK_r);
inline constexpr Chord next_layer{SDLK_PAGEDOWN, Mods::None};
inline constexpr Chord previous_layer{SDLK_PAGEUP, Mods::None};
inline constexpr Chord next_tab = command(SDLK_PAGEDOWN);
inline constexpr Chord previous_tab = command(SDLK_PAGEUP);
inline constexpr Chord tab_forward = command(SDLK_PAGEDOWN, true);
inline constexpr Chord tab_back = command(SDLK_PAGEUP, true);
inline constexpr Chord space{SDLK_SPACE};
inline constexpr Chord enter{SDLK_RETURN, Mods::None, false, true};
inline constexpr Chord keypad_enter{SDLK_KP_ENTER, Mods::None, false, true};
inline constexpr Chord copy = command(SDLK_c);
inline constexpr Chord paste = command(SDLK_v);
inline constexpr Chord duplicate = command(SDLK_d);
inline constexpr Chord redo = command(SDLK_z, true);

// One key of a group: pressed this frame, and whether Shift was held with its first
// press that counts.
struct Press {
  bool came = false;
  bool shift = false;
};

Press press_of(const uikit::FrameInput& input, const Chord& chord);
// Takes every press of the frame that counts for the chord out of the input.
void take(uikit::FrameInput& input, const Chord& chord);

bool delete_keys(const uikit::FrameInput& input);

struct Seek {
  bool home = false;
  Press end;
  Press left;
  Press right;
};
Seek seek_keys(const uikit::FrameInput& input);

struct SelectAll {
  bool all = false;    // Ctrl+A
  bool layer = false;  // Ctrl+Shift+A
};
SelectAll selection_chords(const uikit::FrameInput& input);

// The arrows with exactly one of Ctrl and Alt.
struct Transform {
  Press up;
  Press down;
  Press left;
  Press right;
};
Transform note_transform_keys(const uikit::FrameInput& input);

// Up and Down without Ctrl or Alt.
struct Volume {
  Press up;
  Press down;
};
Volume note_volume_keys(const uikit::FrameInput& input);

struct View {
  bool next_layer = false;      // PageDown
  bool previous_layer = false;  // PageUp
  bool next_tab = false;        // Ctrl+PageDown
  bool previous_tab = false;    // Ctrl+PageUp
  bool tab_forward = false;     // Ctrl+Shift+PageDown
  bool tab_back = false;        // Ctrl+Shift+PageUp
};
View view_keys(const uikit::FrameInput& input);

struct Play {
  bool to_start = false;  // Ctrl+Space, Shift optional
  bool stop = false;      // Shift+Space
  bool toggle = false;    // Space, neither Ctrl nor Shift
};
Play play_key(const uikit::FrameInput& input);

// Enter with no modifier, not an auto-repeat.
bool lyric_focus_key(const uikit::FrameInput& input);

struct Song {
  bool loop = false;         // Ctrl+L
  bool insert_time = false;  // Ctrl+I
  bool marker = false;       // Ctrl+M
  bool record = false;       // Ctrl+R
};
Song song_chords(const uikit::FrameInput& input);

struct Clipboard {
  bool copy = false;       // Ctrl+C
  bool paste = false;      // Ctrl+V
  bool duplicate = false;  // Ctrl+D
};
Clipboard clipboard_chords(const uikit::FrameInput& input);

// Ctrl+Shift+Z.
bool redo_chord(const uikit::FrameInput& input);

}  // namespace tavrin::ui::chords
