#pragma once
// Where the sheet puts things on screen, apart from drawing them: the beat and pitch
// mapping, the pointer's beat, band and pitch, the line and lanes of a note, the
// records the gestures hit-test against, and the rows and beats that lie in view.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "tavrin/ui/sheet/bands.hpp"
#include "tavrin/ui/sheet/colours.hpp"
#include "tavrin/ui/sheet/notes.hpp"

namespace tavrin::ui::sheet {

inline constexpr float gutter_width = 40.0f;
inline constexpr float ruler_height = 27.0f;
inline constexpr float band_margin = 4.0f;  // above the first band and below the last
inline constexpr float bands_offset = ruler_height + band_margin;
inline constexpr float volume_lane_height = 56.0f;
// A curved note's line has this many points whatever its length on screen.
inline constexpr std::size_t curve_points = 33;

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const Point&) const = default;
};

struct SheetMapping {
  LayerBands bands;
  float x0 = 0.0f;  // screen x of beat 0
  float px_per_beat = 60.0f;

  float x(float beat) const { return x0 + beat * px_per_beat; }
  float pitch_y(std::size_t band, float pitch) const { return bands.pitch_y(band, pitch); }
  // The pointer's beat, never before 0.
  float beat_at(float x) const;
  float pitch_at(float y) const { return bands.pitch_at(y); }
  float rounded_pitch_at(float y) const;
};

// The beat snapped to the grid: off while Shift is held or the snap is 0.
float snapped_beat(float beat, float snap, bool shift);

// A note's stroke in its lanes at a zoom.
struct LaneStroke {
  float thickness = 0.0f;  // one lane's
  float offset = 0.0f;     // of the lane's centre from the pitch row
  float width = 0.0f;      // of the stroke, thinner for quieter notes
};
LaneStroke lane_stroke(float px_per_semitone, std::size_t lane, std::size_t lane_count, float volume);

// The screen line of a note: two points when it keeps its pitch, else
// `curve_points` along its pitch curve.
std::vector<Point> curve_trajectory(float start_x, float end_x, float pitch,
                                    std::span<const ostrel::song::WavePoint> curve, float flat_y,
                                    const LayerBands& bands, std::size_t band);

struct Bounds {
  float min_x = 0.0f;
  float min_y = 0.0f;
  float max_x = 0.0f;
  float max_y = 0.0f;
};

// One editable note as drawn this frame, what gestures hit-test.
struct NoteGeometry {
  std::vector<Point> points;
  std::vector<Point> handles;
  std::size_t row = 0;
  std::size_t note = 0;
  Bounds bounds;
  float pitch = 0.0f;
  float end_x = 0.0f;
  bool resizable = true;
};

// One editable note's bar in the volume lane: the note (its volume, volume curve,
// colour, row and index) and where it lies on screen. The note is the sheet's kept
// one (note_cache.hpp), not a copy: it stays valid until the notes are refreshed,
// at the next frame's drawing of them.
struct VolumeBar {
  const SheetNote* note = nullptr;
  float start_x = 0.0f;
  float end_x = 0.0f;
  bool selected = false;
};

// Everything about one note's place on screen that drawing and hit tests share.
struct NoteLayout {
  float start_x = 0.0f;
  float end_x = 0.0f;
  std::size_t band = 0;
  LaneStroke stroke;
  std::vector<Point> points;  // moved into the note's lane
  float lowest_y = 0.0f;      // smallest y of the points, NaN ignored
  float highest_y = 0.0f;
};
NoteLayout layout_note(const SheetNote& note, const SheetMapping& mapping);
std::vector<Point> curve_handles(const SheetNote& note, const NoteLayout& layout, const SheetMapping& mapping);
NoteGeometry note_geometry(const SheetNote& note, NoteLayout layout, std::vector<Point> handles);

// The shortest distance from the point to the line's segments; infinity for a line
// of fewer than two points.
float distance_to_polyline(Point point, std::span<const Point> line);

// How far from its line a note can still be hit.
float hit_tolerance(float px_per_semitone);

struct NoteHit {
  std::size_t row = 0;
  std::size_t note = 0;
  float end_x = 0.0f;
  bool operator==(const NoteHit&) const = default;
};
// The notes within reach of the point, nearest first; equal distances keep the
// drawing order.
std::vector<NoteHit> notes_at(std::span<const NoteGeometry> notes, Point point, float px_per_semitone);

// Whole beats and pitch rows that lie in a span of the screen, for loops that must
// not run over the whole song. Empty spans come back with first > last.
struct WholeSpan {
  std::int64_t first = 0;
  std::int64_t last = -1;
  bool empty() const { return first > last; }
};
// Whole beats i within [0, limit] whose x lies in [left, right] widened by `margin` beats.
WholeSpan visible_beats(const SheetMapping& mapping, float left, float right, double limit, double margin);
// Pitch rows p within the range whose y in the band lies in [top, bottom] widened by a row.
WholeSpan visible_rows(const LayerBands& bands, std::size_t band, std::pair<float, float> range, float top,
                       float bottom);

}  // namespace tavrin::ui::sheet
