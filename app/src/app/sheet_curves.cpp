/*
 * Reads and edits the volume and pitch curves of notes in the sheet. `curve_points` hands out a
 * copy of the points, an edit changes that copy, and `set_curve_points` writes it back. A row
 * leads either to a note of its own or, as `instance_row`, to a placed motif's note, whose changes
 * go into an override so that the motif stays as it is. Setting, inserting and deleting a point
 * commit; dragging a point and setting fades or a glide do not, so their caller has to.
 */
#include <algorithm>
#include <cmath>

#include "sheet_rows.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/curves.hpp"

namespace tavrin {

namespace song = ostrel::song;
using curves::WavePoint;
using sheet_ops::CurveKind;
using sheet_ops::instance_row;

namespace {

// The least room kept between neighbouring points of a curve.
constexpr float point_gap = 0.001f;
// Points this close to a curve's neutral value leave the note as if it had no curve.
constexpr float neutral_tolerance = 0.0001f;

float neutral(CurveKind kind) { return kind == CurveKind::Pitch ? 0.0f : 1.0f; }

// A NaN value comes out as `low`, and `high` wins if the bounds cross, a case `std::clamp` leaves
// undefined.
float clamped(float value, float low, float high) { return std::fmin(std::fmax(value, low), high); }

// The x a dragged point may take: between its neighbours, the last one at the end.
float dragged_x(const std::vector<WavePoint>& points, std::size_t index, float x) {
  if (index + 1 == points.size()) return 1.0f;
  // Between neighbours at 0.2 and 0.5 a point can go from 0.201 to 0.499, so x 0.7 becomes 0.499.
  // The first point has 0 as its left bound and stops at 0.001.
  const float low = (index == 0 ? 0.0f : points[index - 1].x) + point_gap;
  const float high = points[index + 1].x - point_gap;
  // Neighbours less than two gaps apart leave no room, so the point keeps its x.
  return low < high ? clamped(x, low, high) : points[index].x;
}

}  // namespace

// For a placed note the override's curve comes first, then its glide, then the motif's own curve.
// Volume curves exist only for a row's own notes, so a placed note gives none.
std::optional<std::vector<WavePoint>> App::curve_points(std::size_t row, std::size_t note, CurveKind kind) const {
  if (const song::Note* found = sheet_rows::own_note(*this, row, note)) {
    return kind == CurveKind::Volume ? found->volume_curve() : found->pitch_curve();
  }
  const song::MotifInstance* placement = sheet_rows::edited_placement(*this);
  if (row != instance_row || kind != CurveKind::Pitch || !placement) return std::nullopt;
  if (const song::NoteOverride* change = song::find_override(placement->overrides, note)) {
    if (change->pitch_curve) return *change->pitch_curve;
    // A plain glide is shown as a ramp, so its points can be edited like those of a curve; the
    // first such edit stores it as one.
    if (change->glide) return curves::ramp(*change->glide, song::CurveShape::ease());
  }
  const std::vector<song::Note>* notes = sheet_rows::placement_notes(*this);
  if (!notes || note >= notes->size()) return std::nullopt;
  return (*notes)[note].pitch_curve();
}

// The placement branch does not look at `kind`. Callers get their points from `curve_points`
// first, which returns none for a placed note's volume.
void App::set_curve_points(std::size_t row, std::size_t note, CurveKind kind, std::vector<WavePoint> points) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    if (kind == CurveKind::Volume) {
      found->set_volume_curve(std::move(points));
    } else {
      found->set_pitch_curve(points);
    }
  } else if (auto edit = row == instance_row ? sheet_rows::placed_note_edit(*this, note) : std::nullopt) {
    edit->change.pitch_curve = std::move(points);
    // An override should hold a curve or a glide, not both, since the curve would hide the glide
    // when read. `sheet_set_glide` clears the other way round.
    edit->change.glide.reset();
  }
}

std::optional<std::pair<float, float>> App::sheet_curve_point(std::size_t row, std::size_t note, std::size_t point,
                                                              CurveKind kind) const {
  const auto points = curve_points(row, note, kind);
  if (!points || point >= points->size()) return std::nullopt;
  return std::pair{(*points)[point].x, (*points)[point].y};
}

void App::sheet_set_curve_point(std::size_t row, std::size_t note, std::size_t point, float x, float y,
                                CurveKind kind) {
  sheet_drag_curve_point(row, note, point, x, y, kind);
  reserialize();
}

void App::sheet_drag_curve_point(std::size_t row, std::size_t note, std::size_t point, float x, float y,
                                 CurveKind kind) {
  auto points = curve_points(row, note, kind);
  if (!points || point >= points->size()) return;
  (*points)[point].x = dragged_x(*points, point, x);
  (*points)[point].y = y;
  set_curve_points(row, note, kind, std::move(*points));
}

std::optional<std::size_t> App::sheet_insert_curve_point(std::size_t row, std::size_t note, float x, float y,
                                                         CurveKind kind) {
  auto points = curve_points(row, note, kind);
  if (!points) return std::nullopt;
  const float at = clamped(x, 0.0f, 1.0f);
  // Strictly greater, so a new point lands after those at the same x: inserting 0.5 into 0, 0.5, 1
  // gives index 2. With no later point it goes to the end.
  const auto after = std::ranges::find_if(*points, [at](const WavePoint& point) { return point.x > at; });
  // Taken before the insert, which invalidates the iterator.
  const auto index = static_cast<std::size_t>(after - points->begin());
  points->insert(after, WavePoint{at, y, song::CurveShape::ease()});
  set_curve_points(row, note, kind, std::move(*points));
  reserialize();
  return index;
}

void App::sheet_delete_curve_point(std::size_t row, std::size_t note, std::size_t point, CurveKind kind) {
  auto points = curve_points(row, note, kind);
  if (!points || point >= points->size()) return;
  points->erase(points->begin() + static_cast<std::ptrdiff_t>(point));
  // If the points left do nothing, the whole curve goes. Deleting the middle of volumes 1, 0.4, 1
  // leaves 1 and 1, so the note ends up with no volume curve.
  const bool flat = std::ranges::all_of(
      *points, [&](const WavePoint& left) { return std::fabs(left.y - neutral(kind)) <= neutral_tolerance; });
  if (flat) points->clear();
  set_curve_points(row, note, kind, std::move(*points));
  reserialize();
}

std::optional<curves::Fades> App::sheet_fades(std::size_t row, std::size_t note) const {
  const song::Note* found = sheet_rows::own_note(*this, row, note);
  if (!found) return std::nullopt;
  return curves::fades(found->volume_curve());
}

void App::sheet_set_fades(std::size_t row, std::size_t note, curves::Fades fades) {
  song::Note* found = sheet_rows::own_note(*this, row, note);
  if (!found) return;
  // Replacing the curve would lose its shape, so the first point's shape is carried over.
  const song::CurveShape shape =
      found->volume_curve().empty() ? song::CurveShape::ease() : found->volume_curve().front().curve;
  const float in = clamped(fades.first, 0.0f, 1.0f);
  // The fade-in has priority and the fade-out gets what is left of the note: 0.7 and 0.6 become
  // 0.7 and 0.3.
  const float out = clamped(fades.second, 0.0f, 1.0f - in);
  found->set_volume_curve(curves::fade_curve({in, out}, shape));
}

void App::sheet_set_glide(std::size_t row, std::size_t note, float glide) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    std::vector<WavePoint> points = found->pitch_curve();
    // Reshapes the note's existing points and keeps their shape, where a placed note just stores
    // the glide number.
    curves::set_glide(points, glide, curves::shape(points));
    found->set_pitch_curve(points);
  } else if (auto edit = row == instance_row ? sheet_rows::placed_note_edit(*this, note) : std::nullopt) {
    edit->change.glide = glide;
    edit->change.pitch_curve.reset();
  }
}

}  // namespace tavrin
