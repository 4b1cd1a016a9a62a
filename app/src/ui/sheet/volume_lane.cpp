// The volume lane along the bottom of the sheet: every editable note's volume as a
// bar under it, dragged to set the volume; a selected note also shows its two fade
// handles, or the points of its volume curve, to drag, add and remove. The lane
// lies over the canvas, and its handles over its bars: a press is the topmost's.

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "brevik/fonts.hpp"
#include "ostrel/waveform.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/sheet/gestures.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr std::size_t shape_steps = 32;
constexpr float handle_half = 6.0f;
constexpr float handle_radius = 4.0f;
constexpr float loudest = 2.0f;
// Sideways travel within this many pixels leaves a dragged point's time alone.
constexpr float sideways_dead_zone = 6.0f;
// A point's level is kept to this step unless Shift is held.
constexpr float level_step = 0.01f;
constexpr ImU32 lane_fill = IM_COL32(20, 20, 20, 255);
constexpr ImU32 lane_edge = IM_COL32(60, 60, 60, 255);
constexpr ImU32 lane_label = IM_COL32(120, 120, 120, 255);
constexpr ImU32 fade_in_colour = IM_COL32(120, 200, 255, 255);
constexpr ImU32 fade_out_colour = IM_COL32(255, 200, 120, 255);

using sheet_ops::CurveKind;

// One bar's place in the lane.
struct BarPlace {
  float left = 0.0f;
  float right = 0.0f;
  float width = 1.0f;
  float top = 0.0f;     // the lane's
  float bottom = 0.0f;  // the lane's, B
  float lane = 56.0f;

  static BarPlace of(const VolumeBar& bar, const CanvasPass& pass) {
    const float right = std::max(bar.start_x + 2.0f, bar.end_x);
    return {bar.start_x, right, std::max(right - bar.start_x, 1.0f), pass.visible.max.y - pass.lane_height,
            pass.visible.max.y, pass.lane_height};
  }
  float height(float level) const { return std::min(1.0f, std::max(0.0f, 0.5f * level)) * lane; }
  float level_at(float y) const { return std::clamp((bottom - y) / lane * loudest, 0.0f, loudest); }
  float position_at(float x) const { return std::clamp((x - left) / width, 0.0f, 1.0f); }
  brevik::Rect area() const { return {{left, top}, {right, bottom}}; }
};

// A point's place along the bar for the pointer at x: its beat on the snap grid, as
// a note's start is; none of the grid with Shift held.
float snapped_position(const BarPlace& place, const CanvasPass& pass, const GestureInput& input, float x) {
  const SheetMapping& mapping = pass.mapping;
  return place.position_at(mapping.x(snapped(input, (x - mapping.x0) / mapping.px_per_beat)));
}

// A point's value for the level at y, relative to the note's volume, kept to the
// level step unless Shift is held.
float point_value(const BarPlace& place, const VolumeBar& bar, const GestureInput& input, float y) {
  float level = place.level_at(y);
  if (!input.off_grid) level = std::round(level / level_step) * level_step;
  return level / std::max(bar.note->volume, 0.01f);
}

// Where a dragged point started: the press, and the point's x and screen y then. A
// drag moves the point by the pointer's travel, so a drag straight down changes only
// its value.
struct PointDrag {
  ImVec2 origin;
  float x = 0.0f;
  float y = 0.0f;
};

brevik::Rect handle_area(ImVec2 centre) {
  return {{centre.x - handle_half, centre.y - handle_half}, {centre.x + handle_half, centre.y + handle_half}};
}

uikit::WidgetId control_id(std::string_view name, const VolumeBar& bar) {
  return uikit::WidgetId::of(name)
      .with(std::uint64_t{ImGui::GetID("sheet-canvas")})
      .with(std::uint64_t{bar.note->row()})
      .with(std::uint64_t{bar.note->note()});
}

// The lane's controls write only for a press they took on the model they show.
bool may_write(App& app, const brevik::widgets::Response& response) {
  SheetGestures& gestures = app.sheet_gestures;
  if (gestures.press_spent) return false;
  if (response.drag_started || (response.held && !gestures.lane_held)) {
    gestures.lane_held = true;
    gestures.model = app.gesture_model();
  }
  return response.dragged && gestures.lane_held;
}

void paint_shape(ImDrawList& painter, const VolumeBar& bar, const BarPlace& place) {
  const ImU32 colour = draw::packed(bar.note->colour);
  if (bar.note->volume_curve().empty()) {
    painter.AddRectFilled({place.left, place.bottom - place.height(bar.note->volume)}, {place.right, place.bottom}, colour);
    return;
  }
  const auto x = [&](float u) { return place.left + u * (place.right - place.left); };
  const auto h = [&](float u) { return place.height(bar.note->volume * ostrel::waveform::sample_envelope(bar.note->volume_curve(), u)); };
  for (std::size_t k = 1; k <= shape_steps; ++k) {
    const float u0 = static_cast<float>(k - 1) / shape_steps;
    const float u1 = static_cast<float>(k) / shape_steps;
    painter.AddQuadFilled({x(u0), place.bottom - h(u0)}, {x(u1), place.bottom - h(u1)}, {x(u1), place.bottom},
                          {x(u0), place.bottom}, colour);
  }
}

bool fade_handles(App& app, ImDrawList& painter, const VolumeBar& bar, const BarPlace& place, curves::Fades fades,
                  Point at) {
  const float top = place.bottom - place.height(bar.note->volume);
  bool changed = false;
  for (const int side : {0, 1}) {
    const ImVec2 centre{side == 0 ? place.left + fades.first * place.width : place.right - fades.second * place.width,
                        top};
    painter.AddCircleFilled(centre, handle_radius, side == 0 ? fade_in_colour : fade_out_colour);
    const auto response = brevik::widgets::interact(handle_area(centre), control_id("volume-fade", bar).with(std::uint64_t(side)).value);
    brevik::widgets::hover_text(response, side == 0 ? "Fade in \u2014 drag right" : "Fade out \u2014 drag left");
    if (!may_write(app, response)) continue;
    curves::Fades moved = fades;
    if (side == 0) {
      moved.first = place.position_at(at.x);
    } else {
      moved.second = std::clamp((place.right - at.x) / place.width, 0.0f, 1.0f);
    }
    app.sheet_set_fades(bar.note->row(), bar.note->note(), moved);
    changed = true;
  }
  return changed;
}

bool curve_handles(App& app, ImDrawList& painter, const VolumeBar& bar, const BarPlace& place, const CanvasPass& pass,
                   const GestureInput& input, Point at) {
  bool changed = false;
  uikit::WidgetMemory& memory = uikit::current().memory();
  for (std::size_t i = 0; i < bar.note->volume_curve().size(); ++i) {
    const auto& point = bar.note->volume_curve()[i];
    const ImVec2 centre{place.left + (place.right - place.left) * point.x,
                        place.bottom - place.height(bar.note->volume * point.y)};
    painter.AddCircleFilled(centre, handle_radius, fade_in_colour);
    const uikit::WidgetId id = control_id("volume-point", bar).with(std::uint64_t{i});
    const auto response = brevik::widgets::interact(handle_area(centre), id.value);
    if (!response.held) memory.remove<PointDrag>(id);
    if (response.secondary_clicked && !app.sheet_gestures.press_spent) {
      app.sheet_delete_curve_point(bar.note->row(), bar.note->note(), i, CurveKind::Volume);
      return false;
    }
    if (!may_write(app, response)) continue;
    const PointDrag& start = memory.get_or_insert(id, PointDrag{response.press_origin, point.x, centre.y});
    const float across = at.x - start.origin.x;
    const float x = std::fabs(across) <= sideways_dead_zone
                        ? start.x
                        : snapped_position(place, pass, input, place.left + start.x * (place.right - place.left) + across);
    app.sheet_drag_curve_point(bar.note->row(), bar.note->note(), i, x,
                               point_value(place, bar, input, start.y + (at.y - start.origin.y)), CurveKind::Volume);
    changed = true;
  }
  return changed;
}

// True when the bar wrote into the model in place.
bool handle_bar(App& app, ImDrawList& painter, const VolumeBar& bar, const CanvasPass& pass, const GestureInput& input) {
  const BarPlace place = BarPlace::of(bar, pass);
  paint_shape(painter, bar, place);
  const auto response = brevik::widgets::interact(place.area(), control_id("volume-bar", bar).value, true);
  if (!input.pointer) return false;
  const Point at = *input.pointer;
  bool changed = false;
  if (may_write(app, response)) {
    app.sheet_set_volume(bar.note->row(), bar.note->note(), place.level_at(at.y));
    changed = true;
  }
  if (!bar.selected || bar.note->row() == sheet_ops::instance_row) return changed;
  if (response.double_clicked && !app.sheet_gestures.press_spent) {
    app.sheet_insert_curve_point(bar.note->row(), bar.note->note(), snapped_position(place, pass, input, at.x),
                                 point_value(place, bar, input, at.y), CurveKind::Volume);
    return changed;
  }
  if (const auto fades = app.sheet_fades(bar.note->row(), bar.note->note())) {
    return fade_handles(app, painter, bar, place, *fades, at) || changed;
  }
  return curve_handles(app, painter, bar, place, pass, input, at) || changed;
}

}  // namespace

void cover_volume_lane(CanvasPass& pass) {
  if (!(pass.lane_height > 0.0f)) return;
  const float top = pass.visible.max.y - pass.lane_height;
  pass.covers.push_back({{pass.visible.min.x, top}, pass.visible.max});
  // The handles of a full bar stand half out of the lane.
  for (const VolumeBar& bar : pass.volume_bars) {
    if (!bar.selected || bar.note->row() == sheet_ops::instance_row) continue;
    const float right = std::max(bar.start_x + 2.0f, bar.end_x);
    pass.covers.push_back({{bar.start_x - handle_half, top - handle_half}, {right + handle_half, top}});
  }
}

void volume_lane(App& app, ImDrawList& painter, const CanvasPass& pass, const GestureInput& input) {
  if (!(pass.lane_height > 0.0f)) return;
  const float top = pass.visible.max.y - pass.lane_height;
  painter.AddRectFilled({pass.visible.min.x, top}, pass.visible.max, lane_fill);
  painter.AddLine({pass.visible.min.x, top}, {pass.visible.max.x, top}, lane_edge, 1.0f);
  painter.AddText(brevik::fonts::font(brevik::fonts::TextStyle::Monospace), 9.0f, {pass.visible.min.x + 4.0f, top + 2.0f},
                  lane_label, "vol");
  bool changed = false;
  for (const VolumeBar& bar : pass.volume_bars) changed = handle_bar(app, painter, bar, pass, input) || changed;
  if (changed) app.reserialize();
}

}  // namespace tavrin::ui::sheet
