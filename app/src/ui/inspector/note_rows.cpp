/*
 * Draws the rows that edit a single note, from pitch and timing to lyric and articulation.
 * note_fields runs them in order on the note and returns whether something changed; saving is left
 * to the caller, while instance_note_lyric stores its override and reserializes itself. A curve is
 * shown in one of two forms: a ramp with an end value and two ease toggles when simple_ramp can
 * read it as such, or else a list of segments.
 */
#include "tavrin/ui/inspector/note_rows.hpp"

#include <imgui.h>

#include <array>
#include <cmath>
#include <limits>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/section.hpp"
#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "ostrel/waveform.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/sheet_ops.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/lyric_focus.hpp"
#include "tavrin/ui/widgets/flow.hpp"

namespace tavrin::ui::inspector {

namespace song = ostrel::song;

namespace {

using ui::widgets::Flow;

constexpr float epsilon = std::numeric_limits<float>::epsilon();
constexpr float ramp_field_width = 80.0f;

// From 1 upward neighbouring floats lie at least epsilon apart, so there this amounts to equality.
// It gives slack only to smaller values, such as 0.99999994 against 1.
bool near(float a, float b) { return std::fabs(a - b) < epsilon; }

// One row per segment: its ease toggles and, past the first, a "×" that asks for its
// starting point to go; the request is acted on after the rows.
std::optional<std::size_t> segment_rows(std::vector<song::WavePoint>& curve, bool& changed) {
  std::optional<std::size_t> removal;
  // A curve of n points has n - 1 segments, and each segment's easing sits on its starting point.
  // Written as s + 1 < size because size() - 1 would wrap around for an empty curve.
  for (std::size_t s = 0; s + 1 < curve.size(); ++s) {
    ImGui::PushID(static_cast<int>(s));
    Flow row;
    const brevik::widgets::Response response = help_label(row, "seg " + std::to_string(s + 1), Flow::framed("in"));
    brevik::widgets::hover_text(response,
                                "Segment from point " + std::to_string(s + 1) + " to " + std::to_string(s + 2));
    changed |= toggle(row, "in", "in", curve[s].curve.eases_in);
    changed |= toggle(row, "out", "out", curve[s].curve.eases_out);
    // The first and last points can't be removed, so the curve keeps both ends: with 4 points the
    // rows are 0 to 2, and the buttons remove point 1 or 2.
    if (s > 0) {
      const brevik::widgets::Response remove = ui::widgets::button(row, "remove", "\u00d7");
      brevik::widgets::hover_text(remove, "Delete this point (merges the neighbouring segments)");
      if (remove.clicked) removal = s;
    }
    ImGui::PopID();
  }
  return removal;
}

// Edits a ramp taken by value and turns it back into points when something changed.
bool ramp_row(uikit::WidgetId id, std::string_view label, std::vector<song::WavePoint>& curve, Ramp ramp,
              float speed, const brevik::controls::Range& range, CurveMode mode) {
  Flow row;
  help_label(row, label, ramp_field_width);
  row.next(ramp_field_width);
  ImGui::SetNextItemWidth(ramp_field_width);
  bool changed =
      brevik::controls::drag_value(id, ramp.end, {.speed = speed, .range = range, .format = {.decimals = 2}}).changed;
  // The ease toggles keep their room while the ramp is flat, so setting one moves no
  // row below under the pointer.
  {
    // Compares the end value after the drag above, so the toggles wake up in the same frame the
    // ramp stops being flat. Flat means 0 for pitch and 1 for volume.
    const brevik::controls::Disabled flat(near(ramp.end, start_level(mode)));
    changed |= toggle(row, "ease in", "ease in", ramp.eases_in);
    changed |= toggle(row, "ease out", "ease out", ramp.eases_out);
  }
  // The points are rebuilt only on a change, so merely showing a curve leaves it as it was: an
  // empty one stays empty.
  if (changed) curve = ramp_points(ramp, mode);
  return changed;
}

// Note fields every note editor shows first.
bool timing_rows(uikit::WidgetId scope, song::Note& note) {
  bool changed = drag_row(scope, "pitch", note.pitch, 0.5f, {-48.0, 48.0});
  changed |= drag_row(scope, "start", note.start, 0.125f, {0.0, std::nullopt});
  // Edited in a copy because a new duration has to go through set_note_duration, which scales the
  // note.
  float duration = note.duration();
  if (drag_row(scope, "duration", duration, 0.125f, {0.05, 64.0})) {
    set_note_duration(note, duration);
    changed = true;
  }
  // The single | evaluates both sides. With || the volume row would disappear in a frame where a
  // row above changed.
  return changed | drag_row(scope, "volume", note.volume, 0.01f, {0.0, 2.0});
}

}  // namespace

const std::string_view layer_lyric_help =
    "Phonetic symbols \u2014 vowels: a e i o u @ \u00e4 \u00f6 \u00fc \u00b7 voiced: m n l r j q(ng) \u00b7 noise: s "
    "c(sh) f x(ach) z w(v) \u00b7 plosives: p t k b d g. Spaces separate words, ' splits syllables within a word; tie "
    "into the previous note with the legato articulation below. Press Enter with a note selected to jump straight here";
const std::string_view motif_lyric_help =
    "Phonetic symbols \u2014 vowels: a e i o u @ \u00e4 \u00f6 \u00fc \u00b7 voiced: m n l r j q(ng) \u00b7 noise: s "
    "c(sh) f x(ach) z w(v) \u00b7 plosives: p t k b d g. Spaces separate words, ' splits syllables within a word; tie "
    "into the previous note with the legato articulation below";

// The level a simple ramp starts from, and the end value an empty curve is shown with.
float start_level(CurveMode mode) { return mode == CurveMode::Pitch ? 0.0f : 1.0f; }

// Reads a curve as a ramp if it runs in two points from x 0 at the start level to x 1, and returns
// nullopt otherwise. For volume, (0, 1) to (1, 0.5) is a ramp ending at 0.5. The same curve
// starting at 0.8 is not, because a ramp has no place for its own start level and editing it as
// one would lose the 0.8.
std::optional<Ramp> simple_ramp(const std::vector<song::WavePoint>& curve, CurveMode mode) {
  // No curve counts as a flat ramp with both eases on, so the first drag away from the start level
  // makes an eased curve.
  if (curve.empty()) return Ramp{start_level(mode), true, true};
  if (curve.size() != 2 || curve[0].x != 0.0f || curve[0].y != start_level(mode) || !near(curve[1].x, 1.0f)) {
    return std::nullopt;
  }
  return Ramp{curve[1].y, curve[0].curve.eases_in, curve[0].curve.eases_out};
}

// The way back from simple_ramp: the start level isn't passed on, since the mode decides it.
std::vector<song::WavePoint> ramp_points(const Ramp& ramp, CurveMode mode) {
  return mode == CurveMode::Pitch ? ostrel::waveform::ramp_curve(ramp.end, ramp.eases_in, ramp.eases_out)
                                  : ostrel::waveform::volume_ramp(ramp.end, ramp.eases_in, ramp.eases_out);
}

// Shows the curve as a ramp row or as a foldable list of segments, decided afresh in each frame
// from the points themselves, and edits it in place.
bool ramp_or_curve_control(uikit::WidgetId scope, std::string_view label, std::vector<song::WavePoint>& curve,
                           float speed, const brevik::controls::Range& range, CurveMode mode) {
  const uikit::WidgetId id = scope.with(label);
  ImGui::PushID(static_cast<int>(id.value));
  bool changed = false;
  if (const std::optional<Ramp> ramp = simple_ramp(curve, mode)) {
    changed = ramp_row(id, label, curve, *ramp, speed, range, mode);
  } else if (brevik::controls::section(id.with("curve-segments"),
                                       std::string(label) + " \u00b7 " + std::to_string(curve.size()) + " pts", false)) {
    if (const std::optional<std::size_t> removal = segment_rows(curve, changed)) {
      // Done after segment_rows has returned, so its loop doesn't run over a shrinking curve.
      // Taking the middle one of 3 points leaves 2, and the next frame shows a ramp row if they
      // fit simple_ramp.
      curve.erase(curve.begin() + static_cast<std::ptrdiff_t>(*removal));
      changed = true;
    }
  }
  ImGui::PopID();
  return changed;
}

bool articulation_row(uikit::WidgetId id, bool& legato) {
  static const std::array<std::string, 2> entries{"separate", "legato"};
  Flow row;
  ui::widgets::label(row, "Articulation", {}, Flow::sized(-1.0f));
  row.next(Flow::sized(-1.0f));
  const std::optional<std::size_t> picked =
      brevik::controls::combo(id, legato ? "legato" : "separate", entries, {.selected = legato ? 1u : 0u});
  if (!picked) return false;
  // Relies on the order of entries: index 1 is "legato".
  legato = *picked == 1;
  return true;
}

// One id per document. instance_note_lyric extends it with layer, placement and note.
uikit::WidgetId lyric_field_id(std::uint64_t document) { return lyric_focus::id().with(document); }

bool lyric_field(uikit::WidgetId id, std::string_view label, std::string& lyric, std::string_view hover) {
  const brevik::widgets::Response shown = help_label(label);
  brevik::widgets::hover_text(shown, hover);
  ImGui::SameLine();
  const brevik::field::Response response =
      brevik::field::text_field({.id = id, .text = &lyric, .request_focus = lyric_focus::take_request()});
  // Reported whether or not the field has focus, so lyric_focus also hears when it is gone.
  lyric_focus::note(response.has_focus);
  return response.changed;
}

// Draws all the rows and edits the note in place. A true result means the caller still has to
// save, as own_form in the motif view does with reserialize.
bool note_fields(const NoteFieldIds& ids, song::Note& note) {
  bool changed = timing_rows(ids.scope, note);
  std::vector<song::WavePoint> glide = note.pitch_curve();
  if (ramp_or_curve_control(ids.scope, "glide", glide, 0.25f, {-48.0, 48.0}, CurveMode::Pitch)) {
    note.set_pitch_curve(glide);
    changed = true;
  }
  // Edited in copies that go back to the note when changed: a note keeps what few
  // carry apart, and a value put back to its default leaves the note plain.
  std::vector<song::WavePoint> volume_curve = note.volume_curve();
  if (ramp_or_curve_control(ids.scope, "vol ramp", volume_curve, 0.01f, {0.0, 4.0}, CurveMode::Volume)) {
    note.set_volume_curve(std::move(volume_curve));
    changed = true;
  }
  std::string lyric = note.text();
  if (lyric_field(ids.lyric, "Lyric", lyric, ids.lyric_help)) {
    note.set_text(std::move(lyric));
    changed = true;
  }
  bool legato = note.legato();
  if (articulation_row(ids.articulation, legato)) {
    note.set_legato(legato);
    changed = true;
  }
  return changed;
}

void set_note_duration(song::Note& note, float duration) {
  sheet_ops::scale_note_duration(note, duration);
}

// Draws nothing and returns false when the motif or the index no longer exists, so a selection may
// outlast its note. Motif and index are part of the ids, which keeps the field state of different
// notes apart.
bool motif_note_inspector(uikit::WidgetId scope, std::map<std::string, std::vector<song::Note>>& motifs,
                          const std::string& motif, std::size_t index) {
  const auto found = motifs.find(motif);
  if (found == motifs.end() || index >= found->second.size()) return false;
  const uikit::WidgetId id = scope.with(motif).with(std::uint64_t{index});
  return note_fields({id, id.with("lyric"), motif_lyric_help, id.with("motif-note-articulation")}, found->second[index]);
}

// Shows the lyric of the one note selected in a placement and stores edits as an override of that
// placement; the motif's own note is not written. Any other selection, or a layer or placement
// index out of range, draws nothing.
void instance_note_lyric(App& app, std::size_t layer, std::size_t placement) {
  if (app.sheet_selection.size() != 1 || app.sheet_selection.begin()->first != sheet_ops::instance_row) return;
  if (layer >= app.model().layers.size() || placement >= app.model().layers[layer].motifs.size()) return;
  const std::size_t note = app.sheet_selection.begin()->second;
  const song::MotifInstance& instance = app.model().layers[layer].motifs[placement];
  std::string lyric;
  const song::NoteOverride* change = song::find_override(instance.overrides, note);
  // A text set in the override wins even when it is empty, so one placement can blank a lyric.
  // Without one the motif's own lyric is shown, and if the note index lies past the motif's end
  // the field starts empty.
  if (change != nullptr && change->text) {
    lyric = *change->text;
  } else if (const auto motif = app.model().motifs.find(instance.motif);
             motif != app.model().motifs.end() && note < motif->second.size()) {
    lyric = motif->second[note].text();
  }
  // Note and placement are part of the id, so selecting another note gives a field of its own
  // instead of carrying over the edit state of the last one.
  const uikit::WidgetId id = lyric_field_id(app.active_document_id)
                                 .with("placement")
                                 .with(std::uint64_t{layer})
                                 .with(std::uint64_t{placement})
                                 .with(std::uint64_t{note});
  const std::string_view help =
      "Lyric override for the selected note of this placement. Press Enter with the note selected to jump straight "
      "here";
  if (!lyric_field(id, "Lyric (note " + std::to_string(note) + ")", lyric, help)) return;
  if (const std::optional<sheet_ops::InstanceEdit> edit = app.instance_edit(note)) edit->change.text = lyric;
  app.reserialize();
}

}  // namespace tavrin::ui::inspector
