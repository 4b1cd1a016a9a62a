/*
 * Collects zoom requests from the wheel in pending_zoom, and applies a factor to both axis scales
 * within their limits. raw_wheel returns false for an event it used up as zoom.
 */
#include <algorithm>

#include "tavrin/app/app.hpp"
#include "tavrin/app/zoom_bounds.hpp"

namespace tavrin {

namespace {

constexpr float points_per_line = 100.0f;
constexpr float lines_per_page = 8.0f;

float lines_of(const WheelEvent& wheel) {
  switch (wheel.unit) {
    case WheelEvent::Unit::Points: return wheel.y / points_per_line;
    case WheelEvent::Unit::Lines: return wheel.y;
    case WheelEvent::Unit::Pages: return wheel.y * lines_per_page;
  }
  return wheel.y;
}

}  // namespace

void App::request_zoom(float factor, std::optional<std::pair<float, float>> anchor) {
  // Requests that arrive before the pending one is taken multiply, so 1.1 and 1.2 give 1.32; the
  // newest anchor replaces the earlier one.
  if (pending_zoom) factor *= pending_zoom->factor;
  pending_zoom = ZoomRequest{factor, anchor};
}

void App::zoom_by(float factor) {
  px_per_beat = std::clamp(px_per_beat * factor, min_px_per_beat, max_px_per_beat);
  px_per_semitone = std::clamp(px_per_semitone * factor, 2.0f, 40.0f);
}

bool App::raw_wheel(WheelEvent& wheel, std::optional<std::pair<float, float>> pointer) {
  if (wheel.ctrl) {
    // Without the clamp, -10 lines would give a factor of 1 - 1 = 0.
    request_zoom(std::clamp(1.0f + 0.1f * lines_of(wheel), 0.5f, 2.0f), pointer);
    return false;
  }
  if (wheel.shift) {
    std::swap(wheel.x, wheel.y);
    // Cleared so that the axes are not swapped a second time.
    wheel.shift = false;
  }
  return true;
}

}  // namespace tavrin
