#include "ostrel/synth/curve_cursor.hpp"

#include <algorithm>
#include <cmath>

#include "ostrel/waveform.hpp"

namespace ostrel::synth {

namespace {

// Whether every point holds one finite value, so that the curve is that value
// everywhere, however often it repeats.
bool holds_one_value(CurveCursor::Points points) {
  return std::ranges::all_of(points, [&](const song::WavePoint& point) {
    return point.y == points.front().y && std::isfinite(point.y);
  });
}

}  // namespace

float CurveCursor::at(const RepeatedCurve& curve, double x) {
  // A repeated curve wraps back within each copy; one copy holds few points, so it
  // is read directly.
  if (curve.copies > 1) return sample_repeated(curve, x);
  return at_once(curve.points, static_cast<float>(x));
}

bool CurveCursor::is_flat_over(const RepeatedCurve& curve, double from, double to) const {
  if (curve.copies > 1) return holds_one_value(curve.points);
  return is_flat_once(curve.points, static_cast<float>(from), static_cast<float>(to));
}

std::size_t CurveCursor::closing_point(Points points, float x) const {
  std::size_t j = next_;
  while (j < points.size() && !(x < points[j].x)) ++j;
  return j;
}

float CurveCursor::at_once(Points points, float x) {
  if (points.empty()) return 0.0f;
  if (points.size() == 1 || x <= points.front().x) return points.front().y;
  next_ = closing_point(points, x);
  if (next_ == points.size()) return points.back().y;
  const song::WavePoint& from = points[next_ - 1];
  const song::WavePoint& to = points[next_];
  const float width = to.x - from.x;
  const float t = width > 0.0f ? (x - from.x) / width : 1.0f;
  return std::fma(to.y - from.y, waveform::eased(from.curve, t), from.y);
}

bool CurveCursor::is_flat_once(Points points, float from, float to) const {
  if (points.size() <= 1 || to <= points.front().x) return true;
  if (from <= points.front().x) return false;
  const std::size_t j = closing_point(points, from);
  if (j != closing_point(points, to)) return false;
  // Past the last point, or on a segment between two equal values.
  return j == points.size() || (points[j - 1].y == points[j].y && std::isfinite(points[j].y));
}

}  // namespace ostrel::synth
