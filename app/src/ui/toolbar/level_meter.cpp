/*
 * Draws a level bar with a tick at the peak. The peak also picks the bar's colour, so a short bar
 * can be red.
 */
#include "tavrin/ui/toolbar/level_meter.hpp"

#include <algorithm>

namespace tavrin::ui::toolbar {

namespace {

constexpr float corner = 2.0f;

// NaN counts as silence, so a broken level paints nothing rather than a full bar.
float unit(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

}  // namespace

ImU32 meter_colour(float peak) {
  // A peak of 0.7 is still green, 0.8 is amber and 1.0 is red.
  if (peak >= 1.0f) return meter_red;
  if (peak > 0.7f) return meter_amber;
  return meter_green;
}

void level_meter(float peak, float level, float width, float height) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max{min.x + width, min.y + height};
  // Reserves the space in the layout; the draw list calls below don't move the cursor.
  ImGui::Dummy({width, height});
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.AddRectFilled(min, max, meter_background, corner);
  if (const float fill = unit(level); fill > 0.0f) {
    draw.AddRectFilled(min, {min.x + fill * width, max.y}, meter_colour(peak), corner);
  }
  if (const float tick = unit(peak); tick > 0.0f) {
    const float x = min.x + tick * width;
    draw.AddLine({x, min.y}, {x, max.y}, meter_tick, 1.0f);
  }
}

}  // namespace tavrin::ui::toolbar
