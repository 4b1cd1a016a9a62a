/*
 * Converts between wave points and the few numbers that describe them: the lengths of a fade in
 * and out, or the glide and shape of a ramp. Reading is strict: points that do not have the
 * expected form give no fades, or a glide of 0 with the ease shape.
 */
#include "tavrin/edit/curves.hpp"

#include <cmath>

#include "ostrel/waveform.hpp"

namespace tavrin::curves {

namespace {

constexpr float fade_tolerance = 0.0001f;
// How far the end of a ramp may lie from x = 1: one step of a float near 1.
constexpr float ramp_end_tolerance = 1.1920929e-7f;

bool near(float a, float b) { return std::fabs(a - b) <= fade_tolerance; }

bool near_point(const WavePoint& point, float x, float y) { return near(point.x, x) && near(point.y, y); }

bool is_ramp(const std::vector<WavePoint>& points) {
  return points.size() == 2 && points[0].x == 0.0f && points[0].y == 0.0f &&
         std::fabs(points[1].x - 1.0f) <= ramp_end_tolerance;
}

}  // namespace

// Fades of 0.25 in and 0.5 out give (0,0), (0.25,1), (0.5,1), (1,0). With only a fade out, the
// curve starts at (0,1) to hold full level until then; with neither, it is empty.
std::vector<WavePoint> fade_curve(Fades fades, CurveShape shape) {
  const auto [in, out] = fades;
  std::vector<WavePoint> points;
  if (in > 0.0f) {
    points.push_back({0.0f, 0.0f, shape});
    points.push_back({in, 1.0f, shape});
  } else if (out > 0.0f) {
    points.push_back({0.0f, 1.0f, shape});
  }
  if (out > 0.0f) {
    points.push_back({1.0f - out, 1.0f, shape});
    points.push_back({1.0f, 0.0f, shape});
  }
  return points;
}

std::optional<Fades> fades(const std::vector<WavePoint>& points) {
  if (points.empty()) return Fades{0.0f, 0.0f};
  const bool two = points.size() >= 2;
  const float in = two && near_point(points.front(), 0.0f, 0.0f) ? points[1].x : 0.0f;
  const float out = two && near_point(points.back(), 1.0f, 0.0f) ? 1.0f - points[points.size() - 2].x : 0.0f;
  // The lengths are only a guess until the curve rebuilt from them matches point by point. For
  // (0,0), (0.25,1), (1,0) the guess is 0.25 in and 0.75 out, which rebuilds to four points, so
  // three points are refused.
  const std::vector<WavePoint> expected = fade_curve({in, out}, points.front().curve);
  if (expected.size() != points.size()) return std::nullopt;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!near_point(points[i], expected[i].x, expected[i].y) || points[i].curve != expected[i].curve) {
      return std::nullopt;
    }
  }
  return Fades{in, out};
}

std::vector<WavePoint> ramp(float glide, CurveShape shape) {
  return ostrel::waveform::ramp_curve(glide, shape.eases_in, shape.eases_out);
}

float glide(const std::vector<WavePoint>& points) { return is_ramp(points) ? points[1].y : 0.0f; }

CurveShape shape(const std::vector<WavePoint>& points) {
  return is_ramp(points) ? points[0].curve : CurveShape::ease();
}

// Replaces all points, whatever curve they formed before.
void set_glide(std::vector<WavePoint>& points, float glide, CurveShape shape) { points = ramp(glide, shape); }

}  // namespace tavrin::curves
