#pragma once
// Custom oscillator shapes: the Library's Waves tab and the inspector of a wave,
// with its point editor (drag a point, double-click to add one, right-click to
// delete one), its table of points and a test tone. The inspector edits the wave in
// place and commits once a frame in which the user changed it; nothing is changed,
// clamped or published by being shown.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "brevik/rect.hpp"
#include "ostrel/song/curve.hpp"
#include "tavrin/app/app.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::ui::waves {

// One selectable row per wave, then "+ Wave".
void waves_section(App& app);

// Name, the point editor, "▶ Preview", "+ Point", the table of points and "Delete wave".
void wave_inspector(App& app, const std::string& name);

// The height of the point editor's drawing.
inline constexpr float editor_height = 96.0f;
// How near the pointer must be to a point to take it, in pixels.
inline constexpr float grab_distance = 10.0f;
// The samples of the drawn shape and of the test tone's table.
inline constexpr std::size_t wave_table_size = 256;

// Where a point is drawn in the editor's rectangle: x across it, y up from its middle,
// both held to the wave's ranges (x 0 … 1, y −1 … 1).
ImVec2 point_position(const brevik::Rect& area, const ostrel::song::WavePoint& point);
// The wave position of a place of the screen, held to those ranges.
ImVec2 wave_position(const brevik::Rect& area, ImVec2 screen);
// The point drawn nearest the place, within `grab_distance`; the earlier one of two
// as near.
std::optional<std::size_t> point_under(const brevik::Rect& area, std::span<const ostrel::song::WavePoint> points,
                                       ImVec2 screen);

// Orders the points by x (IEEE total order, so −0 before +0), keeping the order of
// points with equal x; returns where the point at `followed` went.
std::optional<std::size_t> sort_points(std::vector<ostrel::song::WavePoint>& points,
                                       std::optional<std::size_t> followed = std::nullopt);

// The drawing of the wave and its gestures, under `id` (the document and the wave);
// true when the user changed the points.
bool point_editor(uikit::WidgetId id, std::vector<ostrel::song::WavePoint>& points);
// Sorts the points (when there are at least two), the point the editor under `id`
// drags followed to its new place, so the drag keeps moving the same point.
void sort_edited_points(uikit::WidgetId id, std::vector<ostrel::song::WavePoint>& points);

}  // namespace tavrin::ui::waves
