// One dragged frame of a note drag: out of the dead zone, the pointer's offset from
// the press becomes a pitch and beat change written into the notes by the drag's
// kind; near an edge the view scrolls and the press moves with it; then one commit,
// so the frame publishes once.

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "brevik/window.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/gestures.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float dead_zone = 6.0f;
constexpr float scroll_edge = 24.0f;
constexpr float scroll_step = 12.0f;
constexpr float shortest = 0.01f;

using sheet_ops::CurveKind;

struct Change {
  float pitch = 0.0f;  // slots, upwards
  float beats = 0.0f;
};

float whole_unless_shift(const GestureInput& input, float value) { return input.off_grid ? value : std::round(value); }

void move_group(App& app, const GestureInput& input, Change change) {
  const std::vector<DraggedNote>& snapshot = app.sheet_gestures.snapshot;
  std::vector<std::pair<float, float>> places;
  places.reserve(snapshot.size());
  for (const DraggedNote& note : snapshot) places.emplace_back(note.pitch, note.start);
  const auto [pitch, beats] =
      sheet_ops::group_move_deltas(places, whole_unless_shift(input, change.pitch), snapped(input, change.beats));
  for (const DraggedNote& note : snapshot) {
    app.sheet_set_pitch(note.row, note.note, note.pitch + pitch);
    app.sheet_set_start(note.row, note.note, note.start + beats);
  }
}

void write_drag(App& app, const CanvasPass& pass, const GestureInput& input, const SheetDrag& drag, Change change,
                Point at) {
  const sheet_ops::NoteFields& was = drag.fields;
  const bool along = change.beats != 0.0f;
  switch (drag.kind) {
    case SheetDragKind::Move: move_group(app, input, change); break;
    case SheetDragKind::Resize:
      app.sheet_set_duration(drag.row, drag.note, dragged_length(was.duration + change.beats, was.duration, along, input));
      break;
    case SheetDragKind::CurvePoint:
      app.sheet_drag_curve_point(drag.row, drag.note, drag.point_index,
                                 drag.point.first + change.beats / std::max(was.duration, shortest),
                                 whole_unless_shift(input, drag.point.second + change.pitch), CurveKind::Pitch);
      break;
    case SheetDragKind::Stretch: {
      const float target = whole_unless_shift(input, was.pitch + was.glide + change.pitch);
      app.sheet_set_glide(drag.row, drag.note, target - was.pitch);
      const float length = pass.mapping.beat_at(at.x) - was.start;
      app.sheet_set_duration(drag.row, drag.note, dragged_length(length, was.duration, along, input));
      break;
    }
    case SheetDragKind::MoveStart:
      app.sheet_shift_note_start(drag.row, drag.note, whole_unless_shift(input, was.pitch + change.pitch),
                                 snapped(input, std::max(0.0f, was.start + change.beats)));
      break;
    case SheetDragKind::MoveEnd: {
      // Read in the note's own band: a glide target, not a jump into the next layer.
      const LayerBands& bands = pass.mapping.bands;
      const float target = whole_unless_shift(input, bands.pitch_in_band(bands.band_of(drag.row), at.y));
      app.sheet_shift_note_end(drag.row, drag.note, target,
                               dragged_length(was.duration + change.beats, was.duration, along, input));
      break;
    }
  }
}

// Near an edge the view scrolls a step, as far as it can; the press moves with the
// content by what was scrolled, so notes do not run away while the view stands.
void auto_scroll(CanvasPass& pass, SheetDrag& drag, Point at) {
  float wanted = 0.0f;
  if (at.x > pass.visible.max.x - scroll_edge) {
    wanted = scroll_step;
  } else if (at.x < pass.gutter_edge() + scroll_edge) {
    wanted = -scroll_step;
  }
  if (wanted == 0.0f) return;
  const float scroll = ImGui::GetWindowPos().x - pass.content.min.x;
  const float furthest = std::max(ImGui::GetScrollMaxX(), 0.0f);
  const float applied = std::clamp(scroll + wanted, 0.0f, std::max(furthest, scroll)) - scroll;
  if (applied == 0.0f) return;
  pass.scroll_shift = applied;
  drag.origin.first -= applied;
  if (uikit::has_current()) brevik::window::commands(uikit::current()).repaint = true;
}

}  // namespace

float dragged_length(float length, float original, bool moved_along, const GestureInput& input) {
  if (!(input.snap > 0.0f) || input.off_grid) return std::max(length, shortest);
  if (!moved_along && original < input.snap) return std::max(original, shortest);
  return std::max(std::round(length / input.snap) * input.snap, input.snap);
}

void update_note_drag(App& app, CanvasPass& pass, const GestureInput& input, Point at) {
  SheetDrag& drag = *app.sheet_gestures.drag;
  if (!drag.moved) {
    if (std::hypot(at.x - drag.origin.first, at.y - drag.origin.second) <= dead_zone) return;
    drag.moved = true;
  }
  const float per_semitone = pass.mapping.bands.px_per_semitone;
  const Change change{-(at.y - drag.origin.second) / per_semitone, (at.x - drag.origin.first) / pass.mapping.px_per_beat};
  write_drag(app, pass, input, drag, change, at);
  auto_scroll(pass, drag, at);
  app.reserialize();
}

}  // namespace tavrin::ui::sheet
