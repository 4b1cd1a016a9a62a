#pragma once
// The sheet's pointer gestures, run by the canvas in a fixed order: the motif drop,
// the clicks, the note drags with the box and the ruler's loop drag, the placement
// chips and the volume lane. A press belongs to the topmost control under it: the
// chips' strips and the volume lane lie over the canvas, which leaves presses on
// them alone. Every gesture is bound to the model it started on and ends, without
// writing, when that model is replaced or a frame comes with no button held.

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>

#include "brevik/widgets.hpp"
#include "tavrin/ui/sheet/sheet.hpp"

namespace tavrin {
class App;
}

namespace tavrin::ui::sheet {

// The payload of a motif dragged from the library onto the sheet.
struct MotifDrag {
  std::string name;
};
inline constexpr std::string_view motif_drag_type = "motif-drag";

// How near, in pixels, a press must come to a curve handle to take it.
inline constexpr float handle_reach = 7.0f;

// What the gestures of one pass read of the frame's input.
struct GestureInput {
  brevik::widgets::Response canvas;  // presses on controls on top taken out
  std::optional<Point> pointer;
  bool shift = false;     // Shift+click adds to the selection or takes from it
  bool off_grid = false;  // Alt, or Shift once a drag is under way: no snapping
  bool command = false;
  float snap = 0.0f;
};

// The frame's pointer and modifiers, with the canvas's response.
GestureInput gesture_input(const brevik::widgets::Response& canvas, float snap);

// At the start of a pass: gestures whose model was replaced end, and the press they
// held is spent until every button is up; a frame with no button held (and none just
// released) ends every gesture.
void guard_gestures(App& app);
// At the end of a pass: with no button held, nothing goes on.
void settle_gestures(App& app);
// Takes out of the canvas's response the presses that began on a control on top,
// and every press while the gestures' press is spent.
void leave_covered_presses(const App& app, const CanvasPass& pass, GestureInput& input);

// The snapped beat, with the snap of the input.
float snapped(const GestureInput& input, float beat);

// The motif drop: the preview while a `MotifDrag` hovers the notes area, the
// placement when it is released there.
void motif_drop(App& app, ImDrawList& painter, const CanvasPass& pass, const GestureInput& input);

// Primary, secondary and double clicks; true when the note selection may have changed.
bool canvas_clicks(App& app, const CanvasPass& pass, const GestureInput& input);

// Drag start, update and stop of the notes, the box and the ruler; true when the
// note selection may have changed. The auto-scroll it applies goes into the pass.
bool canvas_drags(App& app, CanvasPass& pass, const GestureInput& input);
// A loop region no longer than this is none.
inline constexpr float loop_shortest = 0.01f;
// One dragged frame of the note drag: the notes written, the view scrolled when the
// pointer nears an edge, one commit.
void update_note_drag(App& app, CanvasPass& pass, const GestureInput& input, Point at);
// The length a drag gives a note: on the snap grid, never below one step; a note
// shorter than a step keeps its length until the pointer moves along the beats.
float dragged_length(float length, float original, bool moved_along, const GestureInput& input);
// The open box, drawn over the notes.
void paint_box(const App& app, ImDrawList& painter);

// The placement chips of the song: built, drawn and handled, their strips recorded
// as covers of the pass.
void placement_chips(App& app, ImDrawList& painter, CanvasPass& pass, const GestureInput& input);

// The areas of the volume lane that lie over the canvas.
void cover_volume_lane(CanvasPass& pass);
// The volume lane: bars, fades and curve points, drawn and handled.
void volume_lane(App& app, ImDrawList& painter, const CanvasPass& pass, const GestureInput& input);

// The refusal shown for a note that cannot be placed.
std::string placement_refusal(bool instance_edited);

}  // namespace tavrin::ui::sheet
