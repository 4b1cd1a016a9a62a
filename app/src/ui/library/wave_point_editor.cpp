// The drawing of a wave that the user edits with the pointer.

#include <imgui.h>

#include <vector>

#include "brevik/widgets.hpp"
#include "ostrel/waveform.hpp"
#include "tavrin/ui/library/waves.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::waves {

namespace {

using ostrel::song::WavePoint;

constexpr ImU32 editor_background = IM_COL32(24, 24, 24, 255);
constexpr ImU32 editor_centre_line = IM_COL32(64, 64, 64, 255);
constexpr ImU32 editor_shape = IM_COL32(150, 110, 190, 255);
constexpr ImU32 editor_point = IM_COL32(120, 200, 255, 255);

// The point a drag moves, by its place in the list; the sorts after each moved frame
// carry the place along (`sort_edited_points`). None when the press began away from
// every point.
struct DraggedPoint {
  std::optional<std::size_t> index;
};

uikit::WidgetId dragged_id(uikit::WidgetId id) { return id.with("wave-point"); }

void draw_wave(ImDrawList& painter, const brevik::Rect& area, const std::vector<WavePoint>& points) {
  painter.AddRectFilled(area.min, area.max, editor_background, 2.0f);
  const float middle = (area.min.y + area.max.y) / 2.0f;
  painter.AddLine({area.min.x, middle}, {area.max.x, middle}, editor_centre_line, 1.0f);
  const std::vector<float> table = ostrel::waveform::sample_wave(points, wave_table_size);
  if (table.size() >= 2) {
    std::vector<ImVec2> line;
    line.reserve(table.size());
    const float last = static_cast<float>(table.size() - 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
      line.push_back(point_position(area, {.x = static_cast<float>(i) / last, .y = table[i]}));
    }
    painter.AddPolyline(line.data(), static_cast<int>(line.size()), editor_shape, ImDrawFlags_None, 1.5f);
  }
  for (const WavePoint& point : points) painter.AddCircleFilled(point_position(area, point), 4.0f, editor_point);
}

void append_point(std::vector<WavePoint>& points, ImVec2 at) {
  points.push_back({.x = at.x, .y = at.y, .curve = ostrel::song::CurveShape::ease()});
}

// The drag of this frame: its start takes the point under the press, each held frame
// moves it to the pointer, and its end (or a frame without the button) lets it go.
bool follow_drag(uikit::WidgetId id, const brevik::widgets::Response& response, const brevik::Rect& area,
                 std::vector<WavePoint>& points) {
  auto& memory = uikit::current().memory();
  const uikit::WidgetId key = dragged_id(id);
  if (response.drag_started) memory.set(key, DraggedPoint{point_under(area, points, response.press_origin)});
  const DraggedPoint* dragged = memory.get<DraggedPoint>(key);
  if (dragged == nullptr) return false;
  if (!response.held || response.drag_stopped) {
    memory.remove<DraggedPoint>(key);
    return false;
  }
  if (!dragged->index || *dragged->index >= points.size() || !ImGui::IsMousePosValid()) return false;
  const ImVec2 at = wave_position(area, ImGui::GetIO().MousePos);
  WavePoint& moved = points[*dragged->index];
  if (moved.x == at.x && moved.y == at.y) return false;
  moved.x = at.x;
  moved.y = at.y;
  return true;
}

}  // namespace

bool point_editor(uikit::WidgetId id, std::vector<WavePoint>& points) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const brevik::Rect area{start, {start.x + ImGui::GetContentRegionAvail().x, start.y + editor_height}};
  ImGui::ItemSize(area.size());
  const brevik::widgets::Response response = brevik::widgets::interact(area, id.value);
  bool changed = follow_drag(id, response, area, points);
  const bool pointer_known = ImGui::IsMousePosValid();
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  if (response.double_clicked && pointer_known) {
    append_point(points, wave_position(area, pointer));
    changed = true;
  }
  if (response.secondary_clicked && pointer_known && points.size() >= 3) {
    if (const auto under = point_under(area, points, pointer)) {
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(*under));
      changed = true;
    }
  }
  draw_wave(*ImGui::GetWindowDrawList(), area, points);
  return changed;
}

void sort_edited_points(uikit::WidgetId id, std::vector<WavePoint>& points) {
  if (points.size() < 2) return;
  auto& memory = uikit::current().memory();
  DraggedPoint* dragged = memory.get<DraggedPoint>(dragged_id(id));
  const std::optional<std::size_t> moved = sort_points(points, dragged ? dragged->index : std::nullopt);
  if (dragged && dragged->index) dragged->index = moved;
}

}  // namespace tavrin::ui::waves
