/*
 * Appends a point to a curve kept in rising x, dropping the last point when a straight line past
 * it stays within tolerance.
 */
#include "tavrin/hum/extend_curve.hpp"

#include <cmath>

namespace tavrin::hum {

void extend_curve(std::vector<CurvePoint>& points, CurvePoint point, float tolerance) {
  const auto [x, y] = point;
  // A point that does not advance x replaces the last one.
  if (!points.empty() && points.back().first >= x) {
    points.back() = point;
    return;
  }
  if (points.size() >= 2) {
    const auto [before_x, before_y] = points[points.size() - 2];
    const auto [last_x, last_y] = points.back();
    const float span = x - before_x;
    // For (0,0), (1,1) and a new (2,2) the line predicts 1 at x 1, so the middle point goes.
    const float predicted = span > 0.0f ? std::fma(last_x - before_x, (y - before_y) / span, before_y) : before_y;
    if (tolerance >= std::abs(last_y - predicted)) points.pop_back();
  }
  points.push_back(point);
}

}  // namespace tavrin::hum
