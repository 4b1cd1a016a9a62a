/*
 * Converts between notes in beats and semitones and shapes in screen pixels, in both directions. A
 * note is first laid out as a shifted polyline, and its curve handles are placed from that layout.
 * Both are then packed into a geometry whose box and line the hit test measures against. The last
 * functions run the mapping backwards, from the edges of a view to the whole beats and pitch rows
 * worth drawing. Nothing is kept between calls, so each result holds only for the mapping it was
 * made with.
 */
#include "tavrin/ui/sheet/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "ostrel/waveform.hpp"
#include "tamsel/saturate.hpp"
#include "tavrin/ui/sheet/notes.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float thinnest_lane = 1.5f;
// The part of a semitone's height that the lanes divide among them; the rest stays as a gap
// between rows.
constexpr float lane_share = 0.6f;

// An already whole number as a 64-bit integer, saturating far off the song.
std::int64_t whole(double value) { return tamsel::saturate_cast<std::int64_t>(value); }

// NaN leaves the span as it was.
void widen_to(std::pair<float, float>& span, float y) {
  if (std::isnan(y)) return;
  span.first = std::min(span.first, y);
  span.second = std::max(span.second, y);
}

}  // namespace

// Positions left of beat zero give 0, never a negative beat.
float SheetMapping::beat_at(float x) const { return std::max(0.0f, (x - x0) / px_per_beat); }

float SheetMapping::rounded_pitch_at(float y) const { return std::round(pitch_at(y)); }

// With a snap of 0.25, beat 1.3 is 5.2 steps, rounds to 5 and gives 1.25. The negated test also
// turns a NaN snap away before the division.
float snapped_beat(float beat, float snap, bool shift) {
  if (!(snap > 0.0f) || shift) return beat;
  return std::round(beat / snap) * snap;
}

// Lanes are centred on the pitch line: at 8 px per semitone, two lanes are 2.4 px thick with
// offsets of -1.2 and 1.2.
LaneStroke lane_stroke(float px_per_semitone, std::size_t lane, std::size_t lane_count, float volume) {
  const auto lanes = static_cast<float>(std::max<std::size_t>(lane_count, 1));
  // Once the floor applies, the lanes together outgrow their share: four lanes at 8 px take 1.5 px
  // each, not 1.2.
  const float thickness = std::max(lane_share * px_per_semitone / lanes, thinnest_lane);
  const float offset = thickness * (static_cast<float>(lane) - (lanes - 1.0f) / 2.0f);
  // Volume 0 still draws 0.35 of the thickness; volume 1 and above draws all of it.
  const float loudness = std::min(1.0f, std::max(0.35f, 0.65f * volume + 0.35f));
  return {thickness, offset, thickness * loudness};
}

std::vector<Point> curve_trajectory(float start_x, float end_x, float pitch,
                                    std::span<const ostrel::song::WavePoint> curve, float flat_y,
                                    const LayerBands& bands, std::size_t band) {
  if (curve.empty()) return {{start_x, flat_y}, {end_x, flat_y}};
  std::vector<Point> points;
  points.reserve(curve_points);
  // Dividing by the last index makes u run from exactly 0 to 1, so both note ends are sampled. It
  // needs curve_points above 1.
  const auto last = static_cast<float>(curve_points - 1);
  for (std::size_t i = 0; i < curve_points; ++i) {
    const float u = static_cast<float>(i) / last;
    const float offset = ostrel::waveform::sample_envelope(curve, u);
    points.push_back({start_x + u * (end_x - start_x), bands.pitch_y(band, pitch + offset)});
  }
  return points;
}

NoteLayout layout_note(const SheetNote& note, const SheetMapping& mapping) {
  NoteLayout layout;
  layout.start_x = mapping.x(note.start);
  layout.end_x = mapping.x(note.start + note.length());
  layout.band = mapping.bands.band_of(note.band);
  layout.stroke = lane_stroke(mapping.bands.px_per_semitone, note.lane, note.lane_count, note.volume);
  const float flat_y = mapping.pitch_y(layout.band, note.pitch);
  layout.points = curve_trajectory(layout.start_x, layout.end_x, note.pitch, note.pitch_curve(), flat_y,
                                   mapping.bands, layout.band);
  // Starts inverted so that the first real y sets both ends; if it is still inverted after the
  // loop, no point had a usable y.
  std::pair<float, float> span{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (Point& point : layout.points) {
    // The lane offset goes in before the span is measured, so the bounds follow the line as drawn.
    point.y += layout.stroke.offset;
    widen_to(span, point.y);
  }
  if (span.first > span.second) span = {flat_y, flat_y};
  layout.lowest_y = span.first;
  layout.highest_y = span.second;
  return layout;
}

// One handle per curve point, not per sample, with the same lane offset as the line so that
// handles sit on it.
std::vector<Point> curve_handles(const SheetNote& note, const NoteLayout& layout, const SheetMapping& mapping) {
  std::vector<Point> handles;
  handles.reserve(note.pitch_curve().size());
  for (const auto& point : note.pitch_curve()) {
    handles.push_back({layout.start_x + point.x * (layout.end_x - layout.start_x),
                       mapping.pitch_y(layout.band, note.pitch + point.y) + layout.stroke.offset});
  }
  return handles;
}

NoteGeometry note_geometry(const SheetNote& note, NoteLayout layout, std::vector<Point> handles) {
  const float half = layout.stroke.thickness / 2.0f;
  NoteGeometry geometry;
  // Grown by half the stroke vertically only; the ends stay at the note's start and end.
  geometry.bounds = {layout.start_x, layout.lowest_y - half, layout.end_x, layout.highest_y + half};
  geometry.points = std::move(layout.points);
  geometry.handles = std::move(handles);
  geometry.row = note.row();
  geometry.note = note.note();
  geometry.pitch = note.pitch;
  geometry.end_x = layout.end_x;
  geometry.resizable = !note.sample_beats();
  return geometry;
}

// Projects the point onto each segment and clamps to its ends: from (5, 3) to the segment (0,
// 0)-(10, 0), t is 0.5 and the distance 3. A zero-length segment counts as its start point.
float distance_to_polyline(Point point, std::span<const Point> line) {
  if (line.size() < 2) return std::numeric_limits<float>::infinity();
  float nearest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Point a = line[i];
    const float dx = line[i + 1].x - a.x;
    const float dy = line[i + 1].y - a.y;
    const float length_squared = dx * dx + dy * dy;
    float t = 0.0f;
    if (length_squared > 0.0f) t = std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / length_squared, 0.0f, 1.0f);
    nearest = std::min(nearest, std::hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy)));
  }
  return nearest;
}

float hit_tolerance(float px_per_semitone) { return 0.3f * px_per_semitone + 5.0f; }

// Nearest note first; equally distant notes keep their input order because the sort is stable. At
// 8 px per semitone the reach is 7.4 px.
std::vector<NoteHit> notes_at(std::span<const NoteGeometry> notes, Point point, float px_per_semitone) {
  const float tolerance = hit_tolerance(px_per_semitone);
  std::vector<std::pair<float, NoteHit>> kept;
  for (const NoteGeometry& note : notes) {
    // A note whose box is farther off than the reach cannot be within it.
    const Bounds& box = note.bounds;
    if (point.x < box.min_x - tolerance || point.x > box.max_x + tolerance || point.y < box.min_y - tolerance ||
        point.y > box.max_y + tolerance) {
      continue;
    }
    const float distance = distance_to_polyline(point, note.points);
    if (distance <= tolerance) kept.push_back({distance, {note.row, note.note, note.end_x}});
  }
  std::ranges::stable_sort(kept, [](const auto& a, const auto& b) { return std::strong_order(a.first, b.first) < 0; });
  std::vector<NoteHit> hits;
  hits.reserve(kept.size());
  for (const auto& [distance, hit] : kept) hits.push_back(hit);
  return hits;
}

// Rounds outwards so beats partly in view count: with x0 at 0, 40 px per beat, a view from 100 to
// 300, margin 1 and limit 16, the result is 1 to 9. A view starting well past the limit gives a
// first above the last.
WholeSpan visible_beats(const SheetMapping& mapping, float left, float right, double limit, double margin) {
  const double per_beat = mapping.px_per_beat;
  if (!(per_beat > 0.0)) return {};
  const double first = std::max(0.0, std::floor((left - mapping.x0) / per_beat - margin));
  const double last = std::min(std::floor(limit), std::ceil((right - mapping.x0) / per_beat + margin));
  return {whole(first), whole(last)};
}

WholeSpan visible_rows(const LayerBands& bands, std::size_t band, std::pair<float, float> range, float top,
                       float bottom) {
  const double per_row = bands.px_per_semitone;
  if (!(per_row > 0.0)) return {};
  const double band_top = bands.band_top(band);
  // Pitch falls as y grows, so the top edge bounds the highest row. The extra semitone on either
  // side keeps rows that are cut by an edge: with highest_pitch 72 at y 0 and 8 px rows, a view
  // from 16 to 80 gives 61 to 71, if the range allows.
  const double highest = std::min<double>(std::floor(range.second), bands.highest_pitch - (top - band_top) / per_row + 1.0);
  const double lowest = std::max<double>(std::ceil(range.first), bands.highest_pitch - (bottom - band_top) / per_row - 1.0);
  return {whole(std::ceil(lowest)), whole(std::floor(highest))};
}

}  // namespace tavrin::ui::sheet
