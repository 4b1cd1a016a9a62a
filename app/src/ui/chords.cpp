#include "tavrin/ui/chords.hpp"

namespace tavrin::ui::chords {

namespace {

bool allows(const Chord& chord, const uikit::Modifiers& held) {
  switch (chord.mods) {
    case Mods::Any: return true;
    case Mods::None: return !held.any();
    case Mods::Plain: return !held.ctrl && !held.alt;
    case Mods::Command: return held.ctrl && held.shift == chord.shift && !held.alt;
    case Mods::CtrlXorAlt: return held.ctrl != held.alt;
  }
  return false;
}

bool counts(const Chord& chord, const uikit::KeyEvent& event) {
  return event.pressed && !event.consumed && event.key == chord.key && !(chord.skip_repeats && event.repeat) &&
         allows(chord, event.modifiers);
}

bool pressed(const uikit::FrameInput& input, const Chord& chord) { return press_of(input, chord).came; }

}  // namespace

Press press_of(const uikit::FrameInput& input, const Chord& chord) {
  for (const uikit::KeyEvent& event : input.events()) {
    if (counts(chord, event)) return {true, event.modifiers.shift};
  }
  return {};
}

void take(uikit::FrameInput& input, const Chord& chord) {
  const auto events = input.events();
  for (std::size_t index = 0; index < events.size(); ++index) {
    if (counts(chord, events[index])) input.consume_at(index);
  }
}

bool delete_keys(const uikit::FrameInput& input) { return pressed(input, delete_key) || pressed(input, backspace); }

Seek seek_keys(const uikit::FrameInput& input) {
  return {pressed(input, home), press_of(input, end), press_of(input, left), press_of(input, right)};
}

SelectAll selection_chords(const uikit::FrameInput& input) {
  return {pressed(input, select_all), pressed(input, select_layer)};
}

Transform note_transform_keys(const uikit::FrameInput& input) {
  return {press_of(input, nudge_up), press_of(input, nudge_down), press_of(input, nudge_left),
          press_of(input, nudge_right)};
}

Volume note_volume_keys(const uikit::FrameInput& input) { return {press_of(input, up), press_of(input, down)}; }

View view_keys(const uikit::FrameInput& input) {
  return {pressed(input, next_layer), pressed(input, previous_layer), pressed(input, next_tab),
          pressed(input, previous_tab), pressed(input, tab_forward),    pressed(input, tab_back)};
}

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

Song song_chords(const uikit::FrameInput& input) {
  return {pressed(input, loop), pressed(input, insert_time), pressed(input, marker), pressed(input, record)};
}

Clipboard clipboard_chords(const uikit::FrameInput& input) {
  return {pressed(input, copy), pressed(input, paste), pressed(input, duplicate)};
}

bool redo_chord(const uikit::FrameInput& input) { return pressed(input, redo); }

}  // namespace tavrin::ui::chords
