// Where a drag on the canvas begins decides what it does: on the ruler it moves the
// cursor to a marker or sets the loop region; on a note it moves, resizes or bends
// it (a command-drag duplicates the selection first); on empty space a command-drag
// places a note and stretches it, a plain one opens the box.

#include <algorithm>
#include <cmath>

#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/gestures.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float marker_reach = 6.0f;
constexpr float resize_edge = 4.0f;
constexpr float default_stretch_beats = 0.25f;
// In semitones: a move that changes the pitch by less than this ends silently.
constexpr float heard_pitch_change = 0.5f;

using NoteKey = std::pair<std::size_t, std::size_t>;

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The first marker in list order within reach wins, even if a later one is nearer. In that case no
// RulerDrag is made, so the rest of the drag does nothing and the loop region stays.
void start_ruler_drag(App& app, const CanvasPass& pass, Point origin) {
  for (const auto& marker : app.model().markers) {
    if (std::fabs(pass.mapping.x(marker.beat) - origin.x) <= marker_reach) {
      app.set_play_position(marker.beat);
      return;
    }
  }
  // The anchor is kept unsnapped; update_ruler_drag snaps both ends anew each frame.
  const float anchor = pass.mapping.beat_at(origin.x);
  app.sheet_gestures.ruler = RulerDrag{anchor, {anchor, anchor}};
}

void update_ruler_drag(App& app, const CanvasPass& pass, const GestureInput& input, Point at) {
  RulerDrag& ruler = *app.sheet_gestures.ruler;
  const float beat = pass.mapping.beat_at(at.x);
  // The ends are put in order before snapping, so dragging left works too: anchor 5.2 and pointer
  // 2.9 give the span 2.9 to 5.2.
  ruler.span = {snapped(input, std::min(ruler.anchor, beat)), snapped(input, std::max(ruler.anchor, beat))};
  // A span that is too short leaves the loop region as last set. stop_drag clears it if the drag
  // also ends that short.
  if (ruler.span.second - ruler.span.first > loop_shortest) app.loop_region = ruler.span;
}

// The selection as it stands, for a move that starts from it.
std::vector<DraggedNote> selection_snapshot(const App& app) {
  std::vector<DraggedNote> notes;
  for (const auto& [row, note] : app.sheet_selection) {
    if (const auto fields = app.sheet_note_fields(row, note)) notes.push_back({row, note, fields->pitch, fields->start});
  }
  return notes;
}

// A command-drag on empty space: a note of the snap's length that the drag stretches.
bool start_stretch(App& app, const CanvasPass& pass, const GestureInput& input, Point origin) {
  const float pitch = pass.mapping.rounded_pitch_at(origin.y);
  const float length = input.snap > 0.0f ? input.snap : default_stretch_beats;
  const auto added = app.sheet_add_note(pitch, snapped(input, pass.mapping.beat_at(origin.x)), length);
  // The true result is reported even for a refused note, so canvas_drags then says the selection
  // may have changed when it did not have to.
  if (!added) {
    app.set_status(placement_refusal(app.instance_subject.has_value()));
    return true;
  }
  // The fields are read back from the song, so the drag starts from the note as it was stored.
  const auto fields = app.sheet_note_fields(added->first, added->second);
  if (!fields) return true;
  app.piano_play(fields->pitch);
  SheetDrag drag;
  drag.kind = SheetDragKind::Stretch;
  std::tie(drag.row, drag.note) = *added;
  drag.origin = {origin.x, origin.y};
  drag.fields = *fields;
  app.sheet_gestures.drag = drag;
  // The snapshot holds the new note alone, not the rest of the selection.
  app.sheet_gestures.snapshot = {{added->first, added->second, fields->pitch, fields->start}};
  return true;
}

// What part of a note the press took: its start or end point, an inner curve point,
// its end edge, or the note as a whole.
SheetDrag drag_kind(const NoteGeometry& note, bool was_selected, Point origin) {
  SheetDrag drag;
  const bool on_end_edge = origin.x >= note.end_x - resize_edge;
  // Curve handles can be taken only on a note that was selected before this press. Otherwise the
  // press resizes at the end edge or moves the note, and a note that is not resizable can only be
  // moved.
  if (!note.resizable || !was_selected || note.points.empty()) {
    drag.kind = note.resizable && on_end_edge ? SheetDragKind::Resize : SheetDragKind::Move;
    return drag;
  }
  // The start is tried before the end, and both before the inner points, so the start wins where a
  // short note's handles lie on top of each other.
  if (distance(origin, note.points.front()) <= handle_reach) {
    drag.kind = SheetDragKind::MoveStart;
  } else if (distance(origin, note.points.back()) <= handle_reach) {
    drag.kind = SheetDragKind::MoveEnd;
  } else {
    // Written as k + 1 < size because size - 1 would wrap around for an empty list. The first and
    // last handles are left to the tests above.
    for (std::size_t k = 1; k + 1 < note.handles.size(); ++k) {
      if (distance(origin, note.handles[k]) <= handle_reach) {
        drag.kind = SheetDragKind::CurvePoint;
        drag.point_index = k;
        return drag;
      }
    }
    drag.kind = on_end_edge ? SheetDragKind::Resize : SheetDragKind::Move;
  }
  return drag;
}

// Among overlapped notes, one that is already selected is preferred, so a drag moves the selection
// and not whichever note comes first. If none is selected, the first hit replaces the selection,
// and this happens before any duplication.
void start_note_drag(App& app, const CanvasPass& pass, const GestureInput& input, const std::vector<NoteHit>& hits,
                     Point origin) {
  const auto chosen = std::ranges::find_if(hits, [&](const NoteHit& hit) {
    return app.sheet_selection.contains({hit.row, hit.note});
  });
  const NoteHit target = chosen == hits.end() ? hits.front() : *chosen;
  const bool was_selected = chosen != hits.end();
  if (!was_selected) app.sheet_selection = {{target.row, target.note}};
  const auto geometry = std::ranges::find_if(pass.notes, [&](const NoteGeometry& note) {
    return note.row == target.row && note.note == target.note;
  });
  if (geometry == pass.notes.end()) return;
  SheetDrag drag = drag_kind(*geometry, was_selected, origin);
  NoteKey pressed{target.row, target.note};
  // Only a move duplicates; with command held, a resize or a bend still edits the note itself. The
  // drag then follows the note whose key the duplication returned, which is why the fields are
  // read after it.
  if (input.command && drag.kind == SheetDragKind::Move) pressed = app.sheet_duplicate_selection(target.row, target.note);
  const auto fields = app.sheet_note_fields(pressed.first, pressed.second);
  if (!fields) return;
  std::tie(drag.row, drag.note) = pressed;
  if (drag.kind == SheetDragKind::CurvePoint) {
    drag.point = app.sheet_curve_point(drag.row, drag.note, drag.point_index, sheet_ops::CurveKind::Pitch)
                     .value_or(std::pair{0.0f, 0.0f});
  }
  drag.origin = {origin.x, origin.y};
  drag.fields = *fields;
  app.sheet_gestures.drag = drag;
  // Taken last, when the selection has been replaced or duplicated, so it records the notes as
  // this drag finds them.
  app.sheet_gestures.snapshot = selection_snapshot(app);
}

// True when the note selection may have changed.
bool start_drag(App& app, const CanvasPass& pass, const GestureInput& input) {
  const ImVec2 press = input.canvas.press_origin;
  if (!std::isfinite(press.x) || !std::isfinite(press.y)) return false;
  const Point origin{press.x, press.y};
  if (origin.x < pass.gutter_edge()) return false;
  // Taken before start_stretch can add a note or start_note_drag can duplicate the selection, so
  // it comes ahead of the drag's first edit.
  app.sheet_gestures.model = app.gesture_model();
  if (origin.y < pass.ruler_bottom()) {
    start_ruler_drag(app, pass, origin);
    return false;
  }
  const std::vector<NoteHit> hits = pass.notes_at(origin);
  if (!hits.empty()) {
    start_note_drag(app, pass, input, hits, origin);
    return true;
  }
  if (input.command) return start_stretch(app, pass, input, origin);
  // Both corners start at the press; canvas_drags moves only the current one.
  app.sheet_gestures.box = SheetBox{{origin.x, origin.y}, {origin.x, origin.y}};
  return false;
}

// The box can be drawn towards any side, so its corners are sorted first. Edges that merely touch
// count: a note ending at x = 100 is caught by a box starting there.
bool intersects(const Bounds& bounds, const SheetBox& box) {
  const float left = std::min(box.start.first, box.current.first);
  const float right = std::max(box.start.first, box.current.first);
  const float top = std::min(box.start.second, box.current.second);
  const float bottom = std::max(box.start.second, box.current.second);
  return bounds.min_x <= right && bounds.max_x >= left && bounds.min_y <= bottom && bounds.max_y >= top;
}

// With Shift the notes in the box join the selection, otherwise they replace it. Only notes laid
// out in this pass can be caught.
void close_box(App& app, const CanvasPass& pass, bool shift) {
  const SheetBox box = *app.sheet_gestures.box;
  app.sheet_gestures.box.reset();
  if (!shift) app.sheet_selection.clear();
  for (const NoteGeometry& note : pass.notes) {
    if (intersects(note.bounds, box)) app.sheet_selection.emplace(note.row, note.note);
  }
}

// A moved note is heard at its new pitch.
void hear_moved_note(App& app, const SheetDrag& drag) {
  const auto fields = app.sheet_note_fields(drag.row, drag.note);
  // The negated comparison also treats a NaN pitch as no change. Going from 3 to 3.4 is silent,
  // from 3 to 3.5 is heard.
  if (drag.kind != SheetDragKind::Move || !fields || !(std::fabs(fields->pitch - drag.fields.pitch) >= heard_pitch_change)) {
    return;
  }
  const auto& layers = app.model().layers;
  // The row and note are checked against the layers before indexing. Without such a note, or when
  // it has no sound, the piano plays the pitch instead.
  if (drag.row < layers.size() && drag.note < layers[drag.row].notes.size() &&
      !layers[drag.row].notes[drag.note].sound.empty()) {
    const auto& note = layers[drag.row].notes[drag.note];
    app.audition(note.sound, fields->pitch, note.text());
  } else {
    app.piano_play(fields->pitch);
  }
}

// True when the note selection may have changed.
bool stop_drag(App& app, const CanvasPass& pass, const GestureInput& input) {
  SheetGestures& gestures = app.sheet_gestures;
  // Taking the state out with exchange ends each drag exactly once. A ruler drag that stayed too
  // short removes the loop region, so a tiny drag clears it.
  if (const auto ruler = std::exchange(gestures.ruler, std::nullopt)) {
    if (!(ruler->span.second - ruler->span.first > loop_shortest)) app.loop_region.reset();
  }
  if (const auto drag = std::exchange(gestures.drag, std::nullopt)) hear_moved_note(app, *drag);
  gestures.snapshot.clear();
  if (!gestures.box) return false;
  close_box(app, pass, input.shift);
  return true;
}

}  // namespace

// Start, update and stop are handled in this order within one call, so a drag that starts and
// stops in the same frame still goes through each of them.
bool canvas_drags(App& app, CanvasPass& pass, const GestureInput& input) {
  bool changed = false;
  if (input.canvas.drag_started) changed = start_drag(app, pass, input);
  SheetGestures& gestures = app.sheet_gestures;
  if (input.canvas.dragged && input.pointer) {
    if (gestures.ruler) update_ruler_drag(app, pass, input, *input.pointer);
    if (gestures.drag) update_note_drag(app, pass, input, *input.pointer);
    if (gestures.box) gestures.box->current = {input.pointer->x, input.pointer->y};
  }
  // stop_drag stands first because || would skip it when changed is already true, and the drag
  // would never end.
  if (input.canvas.drag_stopped) changed = stop_drag(app, pass, input) || changed;
  return changed;
}

void paint_box(const App& app, ImDrawList& painter) {
  const auto& box = app.sheet_gestures.box;
  if (!box) return;
  const ImVec2 a{std::min(box->start.first, box->current.first), std::min(box->start.second, box->current.second)};
  const ImVec2 b{std::max(box->start.first, box->current.first), std::max(box->start.second, box->current.second)};
  painter.AddRectFilled(a, b, IM_COL32(120, 200, 255, 40));
  painter.AddRect(a, b, IM_COL32(120, 200, 255, 255), 0.0f, ImDrawFlags_None, 1.0f);
}

}  // namespace tavrin::ui::sheet
