// What keeps the sheet's gestures honest: a gesture names notes and placements by
// index, so it ends once the model it started on is replaced, and once the buttons
// are up, whether or not the sheet saw the release; a press on a control on top of
// the canvas is the control's alone.

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/gestures.hpp"

namespace tavrin::ui::sheet {

namespace {

bool any_button_down() {
  const ImGuiIO& io = ImGui::GetIO();
  return std::ranges::any_of(io.MouseDown, [](bool down) { return down; });
}

bool any_button_released() {
  const ImGuiIO& io = ImGui::GetIO();
  return std::ranges::any_of(io.MouseReleased, [](bool released) { return released; });
}

bool covered(const CanvasPass& pass, ImVec2 point) {
  return std::ranges::any_of(pass.covers, [&](const brevik::Rect& cover) { return cover.contains(point); });
}

}  // namespace

GestureInput gesture_input(const brevik::widgets::Response& canvas, float snap) {
  const ImGuiIO& io = ImGui::GetIO();
  GestureInput input;
  input.canvas = canvas;
  if (ImGui::IsMousePosValid()) input.pointer = Point{io.MousePos.x, io.MousePos.y};
  input.shift = io.KeyShift;
  // Alt held from the press moves off the grid: Shift at the press is a selection
  // click, which a short drag would turn into.
  input.off_grid = io.KeyAlt || io.KeyShift;
  input.command = io.KeyCtrl;
  input.snap = snap;
  return input;
}

void guard_gestures(App& app) {
  SheetGestures& gestures = app.sheet_gestures;
  if (!any_button_down() && !any_button_released()) {
    gestures.end();
    gestures.press_spent = false;
    return;
  }
  if (gestures.any() && gestures.model != app.gesture_model()) {
    gestures.end();
    gestures.press_spent = true;
  }
}

void settle_gestures(App& app) {
  if (any_button_down()) return;
  app.sheet_gestures.end();
  app.sheet_gestures.press_spent = false;
}

void leave_covered_presses(const App& app, const CanvasPass& pass, GestureInput& input) {
  brevik::widgets::Response& canvas = input.canvas;
  const ImGuiIO& io = ImGui::GetIO();
  const bool spent = app.sheet_gestures.press_spent;
  if (spent || covered(pass, io.MouseClickedPos[ImGuiMouseButton_Left])) {
    canvas.clicked = false;
    canvas.double_clicked = false;
    canvas.drag_started = false;
  }
  if (spent || covered(pass, brevik::widgets::secondary_press_position())) canvas.secondary_clicked = false;
}

float snapped(const GestureInput& input, float beat) { return snapped_beat(beat, input.snap, input.off_grid); }

std::string placement_refusal(bool instance_edited) {
  return instance_edited ? "Instances can't get new notes" : "A note of this sound already sits there";
}

}  // namespace tavrin::ui::sheet
