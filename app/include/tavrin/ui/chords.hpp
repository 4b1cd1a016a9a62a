#pragma once
// The editor's keyboard chords, read group by group from one frame's key presses.
// Each reader looks at the presses not yet consumed and says which of its chords
// came. Reading leaves the presses in the frame: the views drawn later (the file
// tree's Home, End and arrows, its Escape) act on the same keys.

#include <SDL_keycode.h>

#include "uikit/frame_input.hpp"

namespace tavrin::ui::chords {

// One key of a group: pressed this frame, and whether Shift was held with its first
// press that counts.
struct Press {
  bool came = false;
  bool shift = false;
};

bool escape_key(const uikit::FrameInput& input);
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

// Enter with no modifier, not an auto-repeat; `take_lyric_focus_key` takes it out
// of the frame, so no view drawn later sees it.
bool lyric_focus_key(const uikit::FrameInput& input);
void take_lyric_focus_key(uikit::FrameInput& input);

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

// F1 with no modifier or Ctrl+H: the presses are taken out of the frame, so one
// press toggles the shortcuts list once and reaches no view drawn later.
bool take_shortcuts_list_keys(uikit::FrameInput& input);

}  // namespace tavrin::ui::chords
