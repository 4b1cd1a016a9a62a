// The geometry of the wave point editor and the order of a wave's points.

#include <algorithm>
#include <cmath>
#include <compare>
#include <numeric>

#include "tavrin/ui/library/waves.hpp"

namespace tavrin::ui::waves {

namespace {

// A value that is no number is taken as the lower bound: it still lands inside.
float held_to(float value, float low, float high) { return std::isnan(value) ? low : std::clamp(value, low, high); }

}  // namespace

// Maps phase 0..1 left to right and amplitude upwards, so 1 is the top edge and -1 the bottom. In
// an area whose y runs from 100 to 200, amplitude 0.5 lands at 150 - 50 * 0.5 = 125.
ImVec2 point_position(const brevik::Rect& area, const ostrel::song::WavePoint& point) {
  const float middle = (area.min.y + area.max.y) / 2.0f;
  return {area.min.x + area.width() * held_to(point.x, 0.0f, 1.0f),
          middle - area.height() / 2.0f * held_to(point.y, -1.0f, 1.0f)};
}

// The inverse of `point_position`. A pointer outside the area is held to its edge, and an area
// without width or height gives 0 on that axis instead of dividing by zero.
ImVec2 wave_position(const brevik::Rect& area, ImVec2 screen) {
  const float middle = (area.min.y + area.max.y) / 2.0f;
  const float half = area.height() / 2.0f;
  return {held_to(area.width() > 0.0f ? (screen.x - area.min.x) / area.width() : 0.0f, 0.0f, 1.0f),
          held_to(half > 0.0f ? (middle - screen.y) / half : 0.0f, -1.0f, 1.0f)};
}

std::optional<std::size_t> point_under(const brevik::Rect& area, std::span<const ostrel::song::WavePoint> points,
                                       ImVec2 screen) {
  std::optional<std::size_t> nearest;
  float nearest_distance = grab_distance;
  for (std::size_t index = 0; index < points.size(); ++index) {
    const ImVec2 at = point_position(area, points[index]);
    const float distance = std::hypot(at.x - screen.x, at.y - screen.y);
    // A point exactly at `grab_distance` still counts while none is found; between equally near
    // points the earlier one stays.
    if (distance < nearest_distance || (!nearest && distance == nearest_distance)) {
      nearest = index;
      nearest_distance = distance;
    }
  }
  return nearest;
}

std::optional<std::size_t> sort_points(std::vector<ostrel::song::WavePoint>& points,
                                       std::optional<std::size_t> followed) {
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indices are sorted so the followed point can be found again; points with equal x keep their
  // order. `strong_order` also ranks NaN, which a plain `<` could not order consistently.
  std::ranges::stable_sort(order, [&](std::size_t left, std::size_t right) {
    return std::strong_order(points[left].x, points[right].x) < 0;
  });
  std::vector<ostrel::song::WavePoint> sorted;
  sorted.reserve(points.size());
  std::optional<std::size_t> moved_to;
  for (std::size_t place = 0; place < order.size(); ++place) {
    sorted.push_back(points[order[place]]);
    // With x values 0.0, 0.8, 0.5 and `followed` 1, the order becomes 0, 2, 1 and the result is 2.
    if (followed == order[place]) moved_to = place;
  }
  points = std::move(sorted);
  return moved_to;
}

}  // namespace tavrin::ui::waves
