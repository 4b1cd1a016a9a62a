// The canvas's clicks: the ruler moves the playhead, a note click selects (stepping
// through overlapped notes, Shift toggling), a command-click on empty space places a
// note, a plain one clears; the piano keys sound their pitch; a right-click deletes
// a pitch-curve point of a selected note and a double click adds one.

#include <algorithm>
#include <cmath>

#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/gestures.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float placed_note_beats = 1.0f;

using NoteKey = std::pair<std::size_t, std::size_t>;

NoteKey key_of(const NoteHit& hit) { return {hit.row, hit.note}; }

// Without Shift the first note under the pointer, or the one after the only selected
// note when that one is under it, so repeated clicks step through overlapped notes.
NoteKey click_target(const App& app, const std::vector<NoteHit>& hits) {
  if (app.sheet_selection.size() != 1) return key_of(hits.front());
  const auto held = std::ranges::find(hits, *app.sheet_selection.begin(), key_of);
  if (held == hits.end()) return key_of(hits.front());
  const auto next = std::next(held);
  return key_of(next == hits.end() ? hits.front() : *next);
}

void select_at(App& app, const std::vector<NoteHit>& hits, bool shift) {
  if (!shift) {
    app.sheet_selection = {click_target(app, hits)};
    return;
  }
  const NoteKey first = key_of(hits.front());
  if (!app.sheet_selection.erase(first)) app.sheet_selection.insert(first);
}

void place_note(App& app, const CanvasPass& pass, const GestureInput& input, Point at) {
  const float pitch = pass.mapping.rounded_pitch_at(at.y);
  if (app.sheet_add_note(pitch, snapped(input, pass.mapping.beat_at(at.x)), placed_note_beats)) {
    app.piano_play(pitch);
  } else {
    app.set_status(placement_refusal(app.instance_subject.has_value()));
  }
}

bool primary_click(App& app, const CanvasPass& pass, const GestureInput& input, Point at) {
  const LayerBands& bands = pass.mapping.bands;
  if (at.y >= pass.ruler_bottom() && bands.stacked) app.focus_track(bands.band_at(at.y));
  if (at.x < pass.gutter_edge()) {
    if (at.y >= pass.ruler_bottom()) app.piano_play(pass.mapping.rounded_pitch_at(at.y));
    return false;
  }
  if (at.y < pass.ruler_bottom()) {
    app.set_play_position(snapped(input, pass.mapping.beat_at(at.x)));
    return false;
  }
  const std::vector<NoteHit> hits = pass.notes_at(at);
  if (!hits.empty()) {
    select_at(app, hits, input.shift);
  } else if (input.command) {
    place_note(app, pass, input, at);
  } else {
    app.sheet_selection.clear();
  }
  return true;
}

bool selected(const App& app, const NoteGeometry& note) { return app.sheet_selection.contains({note.row, note.note}); }

// The curve's first point is its start and stays.
void delete_point_near(App& app, const CanvasPass& pass, Point at) {
  for (const NoteGeometry& note : pass.notes) {
    if (!selected(app, note) || note.handles.size() < 2) continue;
    for (std::size_t k = 1; k < note.handles.size(); ++k) {
      if (std::hypot(at.x - note.handles[k].x, at.y - note.handles[k].y) <= handle_reach) {
        app.sheet_delete_curve_point(note.row, note.note, k, sheet_ops::CurveKind::Pitch);
        return;
      }
    }
  }
}

void insert_point_near(App& app, const CanvasPass& pass, Point at) {
  const float reach = hit_tolerance(pass.mapping.bands.px_per_semitone);
  for (const NoteGeometry& note : pass.notes) {
    if (!selected(app, note) || note.points.empty() || !(distance_to_polyline(at, note.points) <= reach)) continue;
    const float first_x = note.points.front().x;
    const float position = std::clamp((at.x - first_x) / std::max(note.end_x - first_x, 1.0f), 0.0f, 1.0f);
    const float value = pass.mapping.pitch_at(at.y) - note.pitch;
    app.sheet_insert_curve_point(note.row, note.note, position, value, sheet_ops::CurveKind::Pitch);
    return;
  }
}

}  // namespace

bool canvas_clicks(App& app, const CanvasPass& pass, const GestureInput& input) {
  if (!input.pointer) return false;
  const Point at = *input.pointer;
  bool changed = false;
  if (input.canvas.clicked) changed = primary_click(app, pass, input, at);
  if (input.canvas.secondary_clicked && at.y >= pass.ruler_bottom()) delete_point_near(app, pass, at);
  if (input.canvas.double_clicked && pass.in_notes_area(at)) insert_point_near(app, pass, at);
  return changed;
}

}  // namespace tavrin::ui::sheet
