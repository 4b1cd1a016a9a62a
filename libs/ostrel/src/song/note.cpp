#include "ostrel/song/note.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace ostrel::song {

namespace {

constexpr int nearby_floats = 4;
// Rebuilds of a trajectory from its own curve; one or two settle it in practice.
constexpr int most_rebuilds = 8;
// Points of room that a thread keeps for the curves of the next note it reads.
constexpr std::size_t most_points_kept = 64;

// The first float near `plain` (alternately above and below it) for which
// `reaches` holds; `plain` when none of the nearest do.
template <class Reaches>
float nearest_reaching(float plain, Reaches reaches) {
  if (reaches(plain)) return plain;
  float down = plain;
  float up = plain;
  for (int i = 0; i < nearby_floats; ++i) {
    down = std::nextafter(down, -std::numeric_limits<float>::infinity());
    if (reaches(down)) return down;
    up = std::nextafter(up, std::numeric_limits<float>::infinity());
    if (reaches(up)) return up;
  }
  return plain;
}

// A step that takes a running sum from `from` to `to` exactly, so that the
// sums of a trajectory's durations and deltas land on the times and pitches it
// was built from: the trajectory and its length then read back from their own
// text unchanged.
float exact_step(float from, float to) {
  return nearest_reaching(to - from, [from, to](float step) { return from + step == to; });
}

// A piece's duration that takes the running time from `from` to `to` exactly where one
// does, else the longest that does not pass `to`: a time rounded past the next point
// or the note's end would leave the piece after it lasting less than nothing, and the
// note, the sum of its pieces, a little longer at every write and read.
float exact_duration(float from, float to) {
  float step = exact_step(from, to);
  for (int i = 0; i < nearby_floats && step > 0.0f && from + step > to; ++i) step = std::nextafter(step, 0.0f);
  return step;
}

// The fraction of `total` that multiplies back to `time` exactly, where one is
// near: the curve point that a reader turns back into the same time.
float exact_fraction(float time, float total) {
  if (!(total > 0.0f)) return 0.0f;
  return nearest_reaching(time / total, [time, total](float x) { return x * total == time; });
}

// The fraction of `total` that a build of a piece from `from` turns back into
// `time`: the exact one where there is one; else a near one whose time the build,
// unable to land on it from `from`, takes back to `time`. Without it a point would
// step by a float at every write and read.
float rebuilt_fraction(float from, float time, float total) {
  const float plain = exact_fraction(time, total);
  return nearest_reaching(plain, [from, time, total](float x) { return from + exact_duration(from, x * total) == time; });
}

}  // namespace

namespace {

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Whether two lists of points build one trajectory over one length: a build reads
// the bits of every point's place and value, and the curve of every point but the
// last, which has no segment after it.
bool builds_alike(const std::vector<WavePoint>& a, const std::vector<WavePoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same_bits(a[i].x, b[i].x) || !same_bits(a[i].y, b[i].y)) return false;
    if (i + 1 < a.size() && a[i].curve != b[i].curve) return false;
  }
  return true;
}

// Builds the trajectory into the pieces and the final segment given, reusing the
// room the pieces already have.
void build_trajectory(const std::vector<WavePoint>& points, float length, std::vector<NoteSegment>& pieces,
                      NoteSegment& last_segment) {
  pieces.clear();
  // The latest piece waits here until the next one comes: the final piece goes to
  // `last_segment` without passing through the list, so a trajectory of one piece,
  // a flat note's or a glide's, costs no allocation.
  std::optional<NoteSegment> latest;
  const auto add = [&](NoteSegment piece) {
    if (latest) pieces.push_back(*latest);
    latest = piece;
  };
  float reached = 0.0f;
  float offset = 0.0f;
  if (!points.empty()) {
    const WavePoint& first = points.front();
    if (first.y != 0.0f) add({first.y, 0.0f, CurveShape::linear()});
    offset = first.y;
    reached = first.x * length;
    if (reached > 0.0f) add({0.0f, reached, CurveShape::ease()});
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const WavePoint& to = points[i + 1];
      const float delta = exact_step(offset, to.y);
      const float duration = exact_duration(reached, to.x * length);
      add({delta, duration, points[i].curve});
      offset += delta;
      reached += duration;
    }
  }
  if (!latest || length > reached) {
    if (latest) pieces.push_back(*latest);
    last_segment = {0.0f, exact_duration(reached, length), CurveShape::ease()};
  } else {
    last_segment = *latest;
  }
}

}  // namespace

Trajectory trajectory_from_curve(const std::vector<WavePoint>& points, float length) {
  Trajectory trajectory;
  build_trajectory(points, length, trajectory.segments, trajectory.last_segment);
  return trajectory;
}

Note Note::flat(tamsel::SharedText sound, float start, float pitch, float length) {
  Note note;
  note.start = start;
  note.pitch = pitch;
  note.sound = std::move(sound);
  note.last_segment = {0.0f, length, CurveShape::ease()};
  return note;
}

namespace {

// Summed in the trajectory's own order, as the times of its curve points are.
float duration_of(const std::vector<NoteSegment>& pieces, const NoteSegment& last_segment) {
  float total = 0.0f;
  for (const NoteSegment& segment : pieces) total += segment.duration;
  return total + last_segment.duration;
}

void write_curve_of(const std::vector<NoteSegment>& pieces, const NoteSegment& last_segment,
                    std::vector<WavePoint>& points) {
  points.clear();
  if (pieces.empty() && last_segment.delta == 0.0f) return;
  const float total = duration_of(pieces, last_segment);
  // The fraction nearest a time may step below the one before it when two times
  // lie a float apart; a curve whose x goes back would not read, so x never does.
  float furthest = 0.0f;
  float piece_start = 0.0f;
  const auto position = [total, &furthest, &piece_start](float time) {
    const float x = rebuilt_fraction(piece_start, time, total);
    piece_start = time;
    if (x < furthest) return furthest;
    if (x > furthest) furthest = x;
    return x;
  };
  float time = 0.0f;
  float offset = 0.0f;
  const auto walk = [&](const NoteSegment& segment) {
    points.push_back({position(time), offset, segment.curve});
    time += segment.duration;
    offset += segment.delta;
  };
  std::ranges::for_each(pieces, walk);
  walk(last_segment);
  points.push_back({position(time), offset, CurveShape::linear()});
  if (points.size() >= 2 && points[1].x == 0.0f) points.erase(points.begin());
}

// Points that can be laid over the length and read back from the trajectory:
// a finite length that is not negative (a note of no length keeps its pitch
// steps), finite points whose steps are finite, and x never below 0 nor going back.
bool placeable(const std::vector<WavePoint>& points, float length) {
  if (!(length >= 0.0f && std::isfinite(length))) return false;
  float previous_x = 0.0f;
  float previous_y = 0.0f;
  for (const WavePoint& point : points) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || point.x < previous_x) return false;
    if (!std::isfinite(point.y - previous_y)) return false;
    previous_x = point.x;
    previous_y = point.y;
  }
  return std::isfinite(previous_x * length);
}

}  // namespace

float Note::duration() const { return duration_of(segments(), last_segment); }

std::vector<WavePoint> Note::pitch_curve() const {
  std::vector<WavePoint> points;
  write_pitch_curve(points);
  return points;
}

void Note::write_pitch_curve(std::vector<WavePoint>& points) const {
  write_curve_of(segments(), last_segment, points);
}

void Note::set_pitch_curve(const std::vector<WavePoint>& points) {
  // Other points have no places on the note, and the curve could not be told
  // back from the trajectory, so such a note stays flat.
  static const std::vector<WavePoint> no_points;
  const float length = duration();
  const std::vector<WavePoint>& laid = placeable(points, length) ? points : no_points;
  // Built apart and given back to the detail at the end: a flat note or a glide,
  // which has no pieces before its final segment, stays without detail.
  std::vector<NoteSegment> pieces = detail_ ? std::move(detail_.edit().segments) : std::vector<NoteSegment>{};
  build_trajectory(laid, length, pieces, last_segment);
  // Built again from its own curve: the times and steps that a build could not
  // hit exactly are moved to ones its text gives back, until the curve stays as
  // it is, so that every later write and read keeps the trajectory as it is now.
  // A curve that gives back what was laid, over the same length, would build the
  // same trajectory again: it stays as it is already (most glides and curves do).
  // The curves are written into room kept by the thread, as a file's notes are
  // read one after the other; the room of a long curve is given back.
  thread_local std::vector<WavePoint> curve;
  thread_local std::vector<WavePoint> rebuilt;
  write_curve_of(pieces, last_segment, curve);
  const bool settled = builds_alike(curve, laid) && same_bits(duration_of(pieces, last_segment), length);
  // Settled means the curve built over the length gives back both: a build that
  // moves the length by a float has the reader build over another length.
  for (int round = 0; round < most_rebuilds && !settled; ++round) {
    const float built_over = duration_of(pieces, last_segment);
    build_trajectory(curve, built_over, pieces, last_segment);
    write_curve_of(pieces, last_segment, rebuilt);
    if (builds_alike(rebuilt, curve) && same_bits(duration_of(pieces, last_segment), built_over)) break;
    std::swap(curve, rebuilt);
  }
  if (std::max(curve.capacity(), rebuilt.capacity()) > most_points_kept) {
    curve = {};
    rebuilt = {};
  }
  set_segments(std::move(pieces));
}

void Note::set_trajectory(Trajectory trajectory) {
  set_segments(std::move(trajectory.segments));
  last_segment = trajectory.last_segment;
}

namespace {

Trajectory overridden_trajectory(const Note& note, const NoteOverride& change) {
  const float length = change.duration.value_or(note.duration());
  if (change.pitch_curve) return trajectory_from_curve(*change.pitch_curve, length);
  if (change.glide) {
    if (*change.glide == 0.0f) return trajectory_from_curve({}, length);
    return trajectory_from_curve({{0.0f, 0.0f, CurveShape::ease()}, {1.0f, *change.glide, CurveShape::linear()}},
                                 length);
  }
  if (change.duration) return trajectory_from_curve(note.pitch_curve(), length);
  return {note.segments(), note.last_segment};
}

}  // namespace

Note Note::apply_override(const std::optional<NoteOverride>& change) const {
  Note result = *this;
  if (!change) return result;
  Trajectory trajectory = overridden_trajectory(*this, *change);
  result.set_trajectory(std::move(trajectory));
  result.pitch = change->pitch.value_or(pitch);
  result.start = change->start.value_or(start);
  result.volume = change->volume.value_or(volume);
  if (change->text) result.set_text(*change->text);
  return result;
}

}  // namespace ostrel::song
