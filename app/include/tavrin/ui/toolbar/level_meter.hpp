#pragma once
// A horizontal level bar with its peak tick, for the transport strip and the mixer's
// rows. It takes exactly its size from the layout, paints only inside it and takes
// no input.

#include <imgui.h>

namespace tavrin::ui::toolbar {

inline constexpr ImU32 meter_background = IM_COL32(20, 20, 20, 255);
inline constexpr ImU32 meter_green = IM_COL32(80, 200, 100, 255);
inline constexpr ImU32 meter_amber = IM_COL32(220, 180, 60, 255);
inline constexpr ImU32 meter_red = IM_COL32(220, 60, 60, 255);
inline constexpr ImU32 meter_tick = IM_COL32(230, 230, 230, 255);

// The fill's colour for a peak (linear, 1 = full scale): red from full scale, amber
// above 0.7, green below.
ImU32 meter_colour(float peak);

// The bar filled to the level (clamped to 0..1), coloured by the unclamped peak, and
// a 1 px tick at the peak (clamped).
void level_meter(float peak, float level, float width, float height);

}  // namespace tavrin::ui::toolbar
