/*
 * Turns one frame's key presses into changes to the app. handle_shortcuts first finds out whether
 * a dialog or a text field has the keys, then runs the editing keys, the piano, the clipboard and
 * redo, the lyric tab and the file shortcuts in that order. The helpers get small structs of
 * presses from chords and choose their effect by what is selected: notes come before clips, and a
 * loop region before the plain time step. Escape has its own entry, handle_escape, whose caller
 * says whether the keys were free.
 */
#include "tavrin/ui/shortcuts.hpp"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "tavrin/input/note_timing.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/ui/chords.hpp"
#include "tavrin/ui/editing.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/lyric_focus.hpp"
#include "tavrin/ui/lyric_tab.hpp"

namespace tavrin::ui {

namespace {

constexpr float volume_step = 0.05f;
constexpr float volume_big_step = 0.2f;

bool notes_selected(const App& app) { return !app.sheet_selection.empty(); }
bool one_note_selected(const App& app) { return app.sheet_selection.size() == 1; }

// The current play beat when there is one, else the stored playhead.
float play_beat(const App& app) { return app.current_play_beat().value_or(app.play_position); }

// At least 1, so a signature with 0 beats still gives a bar step that moves something.
float beats_per_bar(const App& app) { return std::max(1.0f, static_cast<float>(app.model().signature.beats_per_bar)); }

// The time step of nudges and inserted time: the snap when there is one, else a beat.
float time_step(const App& app) { return app.snap > 0.0f ? app.snap : 1.0f; }

// Escape clears the selection, or with none the loop region.
void escape(App& app) {
  if (!app.selection.is_none() || notes_selected(app)) {
    // Both selections go together, and the loop region stays for the next Escape.
    app.selection = {};
    app.sheet_selection.clear();
  } else {
    app.loop_region.reset();
  }
}

void delete_selected(App& app) {
  // Selected notes win over selected clips: the clips then stay where they are.
  if (notes_selected(app)) {
    app.sheet_delete_selection();
    return;
  }
  if (app.motif_subject || app.instance_subject) return;
  const auto* clips = std::get_if<Selection::Clips>(&app.selection.value);
  if (!clips) return;
  // From the last to the first, so the indexes still to delete stay valid.
  const std::vector<LayerClip> doomed(clips->clips.rbegin(), clips->clips.rend());
  // The loop walks a copy, so it doesn't depend on app.selection while clips go. With clips 1 and
  // 3 of a layer stored in that order, 3 goes first and 1 keeps its index.
  for (const auto& [layer, clip] : doomed) app.delete_clip(layer, clip);
}

bool focused_layer_is_in_song(const App& app) { return app.focused_track < app.model().layers.size(); }

// Right wins when both arrows came. With exactly one note selected, a plain arrow picks the
// neighbouring note, and the playhead moves only if select_adjacent_note returns false. In a bar
// of 4 beats, Shift+Left at beat 10 seeks to 6.
void step_playhead(App& app, const chords::Seek& keys) {
  const chords::Press& arrow = keys.right.came ? keys.right : keys.left;
  if (!arrow.shift && one_note_selected(app) && app.select_adjacent_note(keys.right.came)) return;
  const float step = arrow.shift ? beats_per_bar(app) : 1.0f;
  app.set_play_position(play_beat(app) + (keys.right.came ? step : -step));
}

// At most one seek per call: Home wins over End, and End over the arrows.
void seek(App& app, const chords::Seek& keys) {
  if (keys.home) {
    app.set_play_position(0.0f);
  } else if (keys.end.came) {
    // Shift+End means the focused layer's end, but falls back to the whole song when focused_track
    // is past the last layer.
    const bool one_layer = keys.end.shift && focused_layer_is_in_song(app);
    app.set_play_position(app.end_beat(one_layer ? std::optional(app.focused_track) : std::nullopt));
  } else if (keys.left.came || keys.right.came) {
    step_playhead(app, keys);
  }
}

void select_notes(App& app, const chords::SelectAll& keys) {
  if (keys.all) app.select_all_notes();
  if (keys.layer) app.select_track_notes(app.focused_track);
}

void transform_notes(App& app, const chords::Transform& keys) {
  const auto pitch = [](const chords::Press& press) { return press.shift ? 12.0f : 1.0f; };
  const auto beats = [&](const chords::Press& press) { return press.shift ? beats_per_bar(app) : time_step(app); };
  if (keys.up.came) app.sheet_nudge_selection(pitch(keys.up), 0.0f);
  if (keys.down.came) app.sheet_nudge_selection(-pitch(keys.down), 0.0f);
  if (keys.left.came) app.sheet_nudge_selection(0.0f, -beats(keys.left));
  if (keys.right.came) app.sheet_nudge_selection(0.0f, beats(keys.right));
}

void insert_time(App& app) {
  // A region counts only when it ends after it starts: one from 4 to 6 inserts 2 beats at beat 4.
  if (app.loop_region && app.loop_region->second > app.loop_region->first) {
    app.insert_time(app.loop_region->first, app.loop_region->second - app.loop_region->first);
  } else {
    app.insert_time(app.play_position, time_step(app));
  }
}

void song_chords(App& app, const chords::Song& keys) {
  if (keys.loop) app.loop_region_from_selection();
  if (keys.insert_time) insert_time(app);
  // On the snap grid, as recorded notes start: a marker at the paused playhead
  // (2.7469206) is meant at the grid line the user sees.
  if (keys.marker) app.add_marker(input::snapped(play_beat(app), app.snap));
  if (keys.record) app.toggle_recording();
}

void adjust_volume(App& app, const chords::Volume& keys) {
  // Without this return, reserialize would run on every call while notes are selected.
  if (!keys.up.came && !keys.down.came) return;
  const chords::Press& arrow = keys.up.came ? keys.up : keys.down;
  const float amount = arrow.shift ? volume_big_step : volume_step;
  app.sheet_adjust_volume(keys.up.came ? amount : -amount);
  app.reserialize();
}

void step_layer(App& app, const chords::View& keys) {
  const std::size_t count = app.model().layers.size();
  // Also keeps the modulo in focus from dividing by zero.
  if (count == 0) return;
  const auto focus = [&](std::size_t layer) {
    app.focused_track = layer % count;
    app.selected_tracks = {app.focused_track};
  };
  if (keys.next_layer) focus(app.focused_track + 1);
  // The count is added before 1 is taken off, as an unsigned 0 - 1 would wrap. With 3 layers and
  // layer 0 focused, 0 + 3 - 1 gives layer 2.
  if (keys.previous_layer) focus(app.focused_track + count - 1);
}

void step_document_tabs(App& app, const chords::View& keys) {
  if (!app.document_dock) return;
  using brevik::dock::Step;
  const auto step = [&](Step direction) {
    // step names a document by its id, which needs turning into an index to activate it. If either
    // lookup finds nothing, the active document stays.
    const auto next = app.document_dock->step(app.active_document_id, direction);
    if (const auto index = next ? app.index_of_document(*next) : std::nullopt) app.activate_document(*index);
  };
  if (keys.next_tab) step(Step::Forward);
  if (keys.previous_tab) step(Step::Back);
  if (keys.tab_forward) app.document_dock->shift(app.active_document_id, Step::Forward);
  if (keys.tab_back) app.document_dock->shift(app.active_document_id, Step::Back);
}

void play_key(App& app, const chords::Play& keys) {
  if (keys.to_start) app.stop_to_start();
  if (keys.stop) app.stop_playback();
  if (keys.toggle) app.toggle_play_pause();
}

void focus_lyric(App& app, uikit::FrameInput& input) {
  // The key is taken only once all conditions hold, so otherwise Enter stays in the input for
  // others.
  if (app.recording || !one_note_selected(app) || !chords::lyric_focus_key(input)) return;
  // A field that saw the press would end the edit it just began.
  chords::take_lyric_focus_key(input);
  lyric_focus::request();
}

void clipboard(App& app, const chords::Clipboard& keys) {
  if (keys.copy) app.copy_selected_clips();
  if (keys.paste) app.paste_clips();
  if (keys.duplicate) app.duplicate_selected_clips();
}

// The keys before the piano's, which act only while no question waits and no text
// field has the keys.
void editing_keys(App& app, uikit::FrameInput& input) {
  if (chords::delete_keys(input)) delete_selected(app);
  seek(app, chords::seek_keys(input));
  select_notes(app, chords::selection_chords(input));
  if (notes_selected(app)) transform_notes(app, chords::note_transform_keys(input));
  song_chords(app, chords::song_chords(input));
  if (notes_selected(app)) adjust_volume(app, chords::note_volume_keys(input));
  const chords::View view = chords::view_keys(input);
  step_layer(app, view);
  step_document_tabs(app, view);
  play_key(app, chords::play_key(input));
  focus_lyric(app, input);
}

}  // namespace

bool dialog_shown(const App& app) {
  return app.pending_confirm.has_value() || app.pending_upgrade.has_value() ||
         app.pending_tuning.has_value() || app.files->pending_recording.has_value() ||
         app.files->link_mode != io::LinkMode::Closed || !app.files->open_failures.empty() ||
         app.files->save_over_conflict.has_value();
}

bool keys_are_free(const App& app) { return !dialog_shown(app) && !text_has_focus(); }

void handle_shortcuts(App& app, uikit::Context& context) {
  uikit::FrameInput& input = context.input();
  // Both answers are read before any handler runs, so a key that opens a dialog doesn't change
  // what the rest of this call may do.
  const bool held_back = dialog_shown(app);
  const bool typing = text_has_focus();
  // An open pop-up list or menu takes the arrow keys and Enter for its entries.
  const bool list_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  if (!held_back && !typing && !list_open) editing_keys(app, input);
  // Releases always end their voices: one held back would sound until the window
  // loses focus.
  app.handle_piano_keys(input, held_back || typing);
  // An open pop-up list doesn't hold these chords back, only editing_keys.
  if (!held_back && !typing) {
    clipboard(app, chords::clipboard_chords(input));
    if (chords::redo_chord(input)) app.redo();
  }
  // The list is the single-panel layout's; the docked window's top bar lists the keys.
  if (!typing && !app.docked && chords::take_shortcuts_list_keys(input)) app.shortcuts_shown = !app.shortcuts_shown;
  follow_lyric_tab(app);
  file_shortcuts(app, context);
}

// Takes the answer instead of asking keys_are_free here: a dialog or field may already have gone
// because of this same Escape, which would then clear the selection too.
void handle_escape(App& app, const uikit::FrameInput& input, bool keys_were_free) {
  if (keys_were_free && chords::escape_key(input)) escape(app);
}

}  // namespace tavrin::ui
