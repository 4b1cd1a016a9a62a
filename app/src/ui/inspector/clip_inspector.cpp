/*
 * Draws the inspector for the first selected clip and edits the song model from it.
 * clip_inspector() hands that clip to clip_body(), which gathers the model's names once, draws the
 * rows for the clip's kind and lets them write their values into the model directly. Whatever
 * reaches beyond the clip's own values is noted in a Pending and carried out after the rows,
 * ending in a single reserialize when something changed. Layer and clip are positions that can go
 * stale, so they are checked before use, and the view returns early once a move or a new selection
 * has made them invalid.
 */
#include "tavrin/ui/inspector/clip_inspector.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <unordered_map>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/inspector/lists.hpp"
#include "tavrin/ui/inspector/note_rows.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/inspector/subtrack_fields.hpp"
#include "tavrin/ui/widgets/fill_field.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::inspector {

namespace {

namespace song = ostrel::song;
namespace controls = brevik::controls;
using Layer = ostrel::track::multisong::Layer;
using ui::widgets::Flow;

constexpr std::string_view layer_default = "layer default";
constexpr float clip_tuning_width = 120.0f;
constexpr std::string_view no_snap = "(none)";
constexpr float snap_combo_width = 90.0f;
constexpr float trim_field_width = 60.0f;

// What the view reads of the model once, before it draws.
struct Gathered {
  std::vector<std::string> sounds;
  std::set<std::string> singing;
  std::vector<std::string> motifs;
  std::unordered_map<std::string, std::size_t> note_counts;
  std::vector<std::string> tunings;
  std::vector<std::string> scales;
  std::vector<std::string> layers;
};

// The names are copied out, so the drop-downs keep stable lists while the rows write to the model.
Gathered gather(const edit_song::Song& model) {
  Gathered gathered{names_of(model.sounds), voice_sounds(model.sounds), names_of(model.motifs),
                    motif_note_counts(model.motifs), names_of(model.tunings), names_of(model.scales), {}};
  gathered.layers.reserve(model.layers.size());
  for (const Layer& layer : model.layers) gathered.layers.push_back(layer.name);
  return gathered;
}

// What the rows ask for while drawing, acted on after them.
struct Pending {
  // Raised when a row changed the model; clip_body then reserializes once, however many rows did
  // so.
  bool changed = false;
  std::optional<std::string> open_sound;
  // The motif whose notes without text are to get a syllable, set when a singing sound was picked
  // for its placement.
  std::optional<std::string> lyric_motif;
  bool edit_clicked = false;
  bool done_clicked = false;
};

// The view's ids: the document, the song and the clip.
uikit::WidgetId clip_scope(const App& app, std::size_t layer, ClipRef clip) {
  // An index alone repeats: note 0 and motif placement 0 of one layer differ only by kind. All
  // parts are needed to keep the widget state of different clips apart.
  return uikit::WidgetId::of("clip-inspector")
      .with(app.active_document_id)
      .with(app.model().song_name)
      .with(std::uint64_t{layer})
      .with(static_cast<std::uint64_t>(clip.kind))
      .with(std::uint64_t{clip.index});
}

// A name missing from the list, such as that of a deleted sound, gives nullopt, so the drop-down
// marks no entry.
std::optional<std::size_t> index_of(std::span<const std::string> names, const std::string& name) {
  const auto found = std::ranges::find(names, name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

// A drop-down over all the names, the current one marked, at the item width; the
// picked name.
std::optional<std::string> name_combo(Flow& row, uikit::WidgetId id, const std::string& current,
                                      std::span<const std::string> names) {
  row.next(Flow::sized(-1.0f));
  const auto picked = controls::combo(id, current, names, {.selected = index_of(names, current)});
  if (!picked) return std::nullopt;
  return names[*picked];
}

// "Sound", its drop-down and "»"; true when a picked sound sings.
bool sound_row(uikit::WidgetId scope, std::string& sound, const Gathered& gathered, Pending& pending) {
  Flow row;
  ui::widgets::label(row, "Sound", {}, Flow::sized(-1.0f));
  bool sings = false;
  if (const auto picked = name_combo(row, scope.with("clip-sound"), sound, gathered.sounds)) {
    sound = *picked;
    pending.changed = true;
    sings = gathered.singing.contains(sound);
  }
  const brevik::widgets::Response open = ui::widgets::button(row, "open-sound", "\u00bb");
  brevik::widgets::hover_text(open, "Edit this sound in the inspector");
  // Read after the drop-down, so it names the sound as it stands after a pick in this frame.
  if (open.clicked) pending.open_sound = sound;
  return sings;
}

void note_rows(const App& app, uikit::WidgetId scope, std::size_t layer, std::size_t index, song::Note& note,
               const Gathered& gathered, Pending& pending) {
  std::string sound = note.sound;
  const bool sings = sound_row(scope, sound, gathered, pending);
  if (sound != note.sound) note.sound = std::move(sound);
  // Only a note without text gets the syllable, so lyrics already written survive a change of
  // sound. It comes before note_fields, which therefore already receives the new text.
  if (sings && note.text().empty()) note.set_text("la");
  const uikit::WidgetId lyric = lyric_field_id(app.active_document_id)
                                    .with(app.model().song_name)
                                    .with(std::uint64_t{layer})
                                    .with(std::uint64_t{index});
  pending.changed |= note_fields({scope, lyric, layer_lyric_help, scope.with("note-articulation")}, note);
}

void tuning_and_snap(uikit::WidgetId scope, song::MotifInstance& placement, const Gathered& gathered,
                     Pending& pending) {
  Flow row;
  ui::widgets::label(row, "Tuning", {}, optional_name_width(layer_default, clip_tuning_width));
  // With |= the call on the right always runs. A || would skip it once changed is true, and the
  // control would vanish for that frame.
  pending.changed |= optional_name_combo(row, scope.with("clip-tuning"), layer_default, placement.tuning,
                                         gathered.tunings, clip_tuning_width);
  const brevik::widgets::Response snap = help_label(row, "Snap", optional_name_width(no_snap, snap_combo_width));
  brevik::widgets::hover_text(snap, "Pulls every note of this placement onto the nearest slot of this scale \u2014 how "
                                    "one motif plays through several modes");
  pending.changed |=
      optional_name_combo(row, scope.with("clip-snap"), no_snap, placement.snap, gathered.scales, snap_combo_width);
}

// A whole-number drag over a count of the trim; the value is written back only when
// the user changed it.
bool trim_drag(Flow& row, uikit::WidgetId id, std::string_view label, std::uint64_t& value, double low,
               double high) {
  ui::widgets::label(row, label, {}, trim_field_width);
  row.next(trim_field_width);
  ImGui::SetNextItemWidth(trim_field_width);
  // The drag works on 32 bits, so a larger count is shown capped: 5,000,000,000 appears as
  // 4,294,967,295. The stored value keeps its full size until the user drags.
  std::uint32_t shown = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, UINT32_MAX));
  if (!controls::drag_value(id, shown, {.speed = 1.0, .range = {low, high}}).changed) return false;
  value = shown;
  return true;
}

// With a motif of eight notes, switching the trim on stores from 0, count 8, which is the whole
// motif; "from" then ranges over 0 to 7 and "count" over 1 to 8.
void trim_row(uikit::WidgetId scope, song::MotifInstance& placement, const Gathered& gathered, Pending& pending) {
  const auto counted = gathered.note_counts.find(placement.motif);
  // A motif the model does not hold counts as having no notes. The limits then close up to 0 for
  // "from" and 1 for "count", so neither range is ever reversed.
  const std::size_t notes = counted != gathered.note_counts.end() ? counted->second : 0;
  const double most = double(std::max<std::size_t>(notes, 1));
  bool on = placement.trim.has_value();
  Flow row;
  if (toggle(row, "trim", "Trim", on, "keep only a range of the motif's notes for this placement")) {
    placement.trim = on ? std::optional<song::TrimRange>({0, std::max<std::size_t>(notes, 1)}) : std::nullopt;
    pending.changed = true;
  }
  // Also covers a trim switched off just above; the drags below take references into the optional
  // and need it to hold a value.
  if (!placement.trim) return;
  pending.changed |=
      trim_drag(row, scope.with("trim-from"), "from", placement.trim->from, 0.0, double(notes > 0 ? notes - 1 : 0));
  pending.changed |= trim_drag(row, scope.with("trim-count"), "count", placement.trim->count, 1.0, most);
}

// The text of an override, in a field filling the row, with a "×" that removes it.
bool override_text(uikit::WidgetId id, std::optional<std::string>& text) {
  brevik::widgets::label("text");
  ImGui::SameLine();
  // The field edits the string inside the optional, so the caller must have checked that there is
  // one. The removal waits until the field is done, because resetting earlier would leave it a
  // dangling pointer.
  const auto [field, removed] = widgets::fill_field({.id = id, .text = &*text}, [](widgets::FromRight& row) {
    return row.button("remove-text", "\u00d7").clicked;
  });
  if (removed) text.reset();
  return field.changed || removed;
}

bool override_row(uikit::WidgetId id, song::NoteOverride& change) {
  Flow row;
  ui::widgets::label(row, "note " + std::to_string(change.index));
  bool changed = toggle(row, "skip", "skip", change.skip, "Drop this note for this placement only");
  changed |= optional_field(id, "pitch", change.pitch, 0.5f);
  changed |= optional_field(id, "start", change.start, 0.125f);
  changed |= optional_field(id, "dur", change.duration, 0.125f);
  changed |= optional_field(id, "glide", change.glide, 0.5f);
  // A curve is only counted and removed here, not edited; the row appears only while the override
  // has one.
  if (change.pitch_curve) {
    Flow curve;
    ui::widgets::label(curve, "curve \u00b7 " + std::to_string(change.pitch_curve->size()) + " pts");
    const brevik::widgets::Response remove = ui::widgets::button(curve, "remove-curve", "\u00d7");
    brevik::widgets::hover_text(remove, "remove the pitch curve override");
    if (remove.clicked) {
      change.pitch_curve.reset();
      changed = true;
    }
  }
  changed |= optional_field(id, "vol", change.volume, 0.01f);
  if (change.text) changed |= override_text(id.with("text"), change.text);
  return changed;
}

void override_rows(uikit::WidgetId scope, std::vector<song::NoteOverride>& overrides, Pending& pending) {
  if (overrides.empty()) return;
  brevik::widgets::label("Overrides");
  bool changed = false;
  for (std::size_t row = 0; row < overrides.size(); ++row) {
    // The rows repeat ids such as "skip" and "remove-curve", so each needs its own ImGui id scope
    // to keep a click to its own row.
    ImGui::PushID(static_cast<int>(row));
    changed |= override_row(scope.with("override").with(std::uint64_t{row}), overrides[row]);
    ImGui::PopID();
  }
  // Only an override the user just emptied goes; one the document holds empty is
  // shown as it is.
  if (!changed) return;
  // Runs after the loop, since taking entries out while the rows are drawn would shift the indices
  // and references in use.
  clean_overrides(overrides);
  pending.changed = true;
}

void edit_or_done(App& app, std::size_t layer, std::size_t index, Pending& pending) {
  const SheetSubject subject{SheetSubject::Instance{layer, index}};
  // The sheet's active subject decides which button is drawn, so at most one of done_clicked and
  // edit_clicked is set in a frame.
  if (app.active_sheet_subject == subject) {
    const brevik::widgets::Response done = brevik::widgets::button("Done editing");
    brevik::widgets::hover_text(done, "stop editing this placement's notes (Escape)");
    pending.done_clicked = done.clicked;
    instance_note_lyric(app, layer, index);
    return;
  }
  const brevik::widgets::Response edit = brevik::widgets::button("Edit notes in sheet");
  brevik::widgets::hover_text(edit, "drag this placement's notes in the sheet; changes become per-note overrides");
  pending.edit_clicked = edit.clicked;
}

void motif_rows(App& app, uikit::WidgetId scope, std::size_t layer, std::size_t index,
                song::MotifInstance& placement, const Gathered& gathered, Pending& pending) {
  Flow row;
  ui::widgets::label(row, "Motif", {}, Flow::sized(-1.0f));
  if (const auto picked = name_combo(row, scope.with("clip-motif"), placement.motif, gathered.motifs)) {
    placement.motif = *picked;
    pending.changed = true;
  }
  // Taken after the motif drop-down, so it names the motif picked in this frame. The notes belong
  // to the motif and not to the placement, which is why the syllables are left to act_on_requests.
  if (sound_row(scope, placement.sound, gathered, pending)) pending.lyric_motif = placement.motif;
  // The start cannot go below 0 but has no upper limit, while transpose stays within -48 to 48.
  pending.changed |= drag_row(scope, "start", placement.start, 0.125f, {0.0, std::nullopt});
  pending.changed |= drag_row(scope, "transpose", placement.transpose, 1.0f, {-48.0, 48.0});
  tuning_and_snap(scope, placement, gathered, pending);
  trim_row(scope, placement, gathered, pending);
  override_rows(scope, placement.overrides, pending);
  edit_or_done(app, layer, index, pending);
}

void subtrack_rows(const App& app, uikit::WidgetId scope, std::size_t layer, std::size_t index,
                   song::SubtrackInstance& placement, const Gathered& gathered, Pending& pending) {
  const brevik::widgets::Response label = help_label("Subtrack");
  brevik::widgets::hover_text(label, "A whole layer placed inside this one");
  const std::vector<std::string>& candidates = subtrack_candidates(app, app.model().layers[layer].name);
  pending.changed |= subtrack_fields(scope, {layer, index}, placement,
                                     {candidates, gathered.sounds, gathered.tunings, gathered.scales});
}

// The rows of the clip's kind; false when the clip is gone.
bool kind_rows(App& app, uikit::WidgetId scope, std::size_t layer, ClipRef clip, const Gathered& gathered,
               Pending& pending) {
  Layer& rows = app.model().layers[layer];
  switch (clip.kind) {
    case ClipRef::Kind::Note: {
      // The clip comes from the selection, which can outlast the clip itself, so each kind checks
      // the index before using it.
      if (clip.index >= rows.notes.size()) return false;
      // Shown from a copy: showing a note must not copy the layer's notes, which the
      // undo history shares, only changing it.
      song::Note note = rows.notes[clip.index];
      note_rows(app, scope, layer, clip.index, note, gathered, pending);
      if (note != rows.notes[clip.index]) rows.notes.edit()[clip.index] = std::move(note);
      return true;
    }
    case ClipRef::Kind::MotifInstance:
      if (clip.index >= rows.motifs.size()) return false;
      // Unlike a note, a placement is passed by reference and its rows write to the model at once.
      motif_rows(app, scope, layer, clip.index, rows.motifs[clip.index], gathered, pending);
      return true;
    case ClipRef::Kind::SubtrackInstance:
      if (clip.index >= rows.subtracks.size()) return false;
      subtrack_rows(app, scope, layer, clip.index, rows.subtracks[clip.index], gathered, pending);
      return true;
  }
  return false;
}

// Acts on what the rows asked for; true when the view ends there.
bool act_on_requests(App& app, std::size_t layer, std::size_t index, const Pending& pending) {
  if (pending.open_sound) {
    // The selection now holds a sound in place of the clip, so the caller stops drawing the clip's
    // view. The sheet leaves the placement it may have been editing.
    set_sheet_subject(app, SheetSubject{});
    app.chosen_sound = *pending.open_sound;
    app.selection = Selection{Selection::Sound{*pending.open_sound}};
    return true;
  }
  if (pending.done_clicked) set_sheet_subject(app, SheetSubject{});
  if (pending.edit_clicked) edit_in_sheet(app, SheetSubject{SheetSubject::Instance{layer, index}});
  // An imported motif is read-only here: its lyrics would never be written.
  if (pending.lyric_motif && !app.model().motif_origins.contains(*pending.lyric_motif)) {
    // The motif is shared, so the syllables show up in its other placements too. No flag is raised
    // here because sound_row already set pending.changed with the pick that led to this.
    if (const auto motif = app.model().motifs.find(*pending.lyric_motif); motif != app.model().motifs.end()) {
      for (song::Note& note : motif->second) {
        if (note.text().empty()) note.set_text("la");
      }
    }
  }
  return false;
}

void clip_body(App& app, std::size_t layer, ClipRef clip) {
  if (layer >= app.model().layers.size()) return;
  const Gathered gathered = gather(app.model());
  const uikit::WidgetId scope = clip_scope(app, layer, clip);
  const auto origin = app.model().layer_origins.find(app.model().layers[layer].name);
  const bool imported = origin != app.model().layer_origins.end();
  if (imported) imported_notice(origin->second);
  // Lives until the function returns, so the layer drop-down, the rows and the delete button are
  // all covered for an imported layer.
  const controls::Disabled read_only(imported);
  Flow row;
  ui::widgets::label(row, "Layer", {}, Flow::sized(-1.0f));
  row.next(Flow::sized(-1.0f));
  const std::string& current = app.model().layers[layer].name;
  if (const auto picked = controls::combo(scope.with("clip-layer"), current, gathered.layers, {.selected = layer});
      picked && *picked != layer) {
    // After the move, layer and clip no longer point at this clip, so nothing below may run with
    // them. Picking the layer it is already on does nothing.
    app.move_clip_between_tracks(layer, clip, *picked);
    return;
  }
  ImGui::Separator();
  Pending pending;
  if (!kind_rows(app, scope, layer, clip, gathered, pending)) return;
  if (act_on_requests(app, layer, clip.index, pending)) return;
  ImGui::Separator();
  if (brevik::widgets::button("Delete clip").clicked) {
    // Deleting wins over a change made in the same frame, and the reserialize below is then
    // skipped.
    app.delete_clip(layer, clip);
  } else if (pending.changed) {
    app.reserialize();
  }
}

}  // namespace

// Keeps the last result in the UI memory and asks the model again only when the document, its
// change counters or the layer differ. There is one slot for all layers, so the returned reference
// holds the right names only until a call with another key replaces them.
const std::vector<std::string>& subtrack_candidates(const App& app, const std::string& layer) {
  using Key = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::string>;
  struct Cached {
    Key key;
    std::vector<std::string> candidates;
  };
  Key key{app.active_document_id, app.doc.changes(), app.doc.seen_version(), layer};
  // The starting key has the largest 64-bit number as its document id and an empty layer name, so
  // that the first call fills the slot.
  Cached& cached = uikit::current().memory().get_or_insert(uikit::WidgetId::of("inspector subtrack candidates"),
                                                            Cached{{~std::uint64_t{0}, 0, 0, {}}, {}});
  if (cached.key != key) cached = {std::move(key), app.model().subtrack_candidates(layer)};
  return cached.candidates;
}

void set_sheet_subject(App& app, const SheetSubject& subject) {
  // The selected notes belonged to the subject being left, so they are dropped before the new one
  // is entered.
  app.sheet_selection.clear();
  // editor_frame enters active_sheet_subject again at the end of the frame, so setting only one of
  // the two would not last.
  app.active_sheet_subject = subject;
  app.enter_subject(subject);
}

void edit_in_sheet(App& app, const SheetSubject& subject) {
  set_sheet_subject(app, subject);
  // Besides switching the subject, this asks for the sheet panel showing it to be brought into
  // focus.
  app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Sheet{subject}};
}

void clip_inspector(App& app) {
  const auto* clips = std::get_if<Selection::Clips>(&app.selection.value);
  if (clips == nullptr) return;
  // A copy, because clip_body can replace app.selection when a sound is opened, which would
  // destroy the set that clips points to while its size is still needed below.
  const std::set<LayerClip> selected = clips->clips;
  // "First" follows the order of the set, lowest layer first, and not the order in which the clips
  // were selected.
  if (!selected.empty()) clip_body(app, selected.begin()->first, selected.begin()->second);
  if (selected.size() < 2) return;
  ImGui::Separator();
  ui::widgets::wrapped_label("Editing the first of " + std::to_string(selected.size()) + " selected clips");
}

}  // namespace tavrin::ui::inspector
