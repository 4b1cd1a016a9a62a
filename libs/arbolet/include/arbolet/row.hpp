#pragma once
// What one row of a tree keeps between frames and the small pieces it is drawn with:
// its rectangle and pointer response from the last drawing, its open state, the
// rename request, the drop marker, and the two-click removal button.

#include <imgui.h>

#include <cstdint>
#include <optional>

#include "arbolet/path.hpp"
#include "uikit/long_touch.hpp"
#include "uikit/widget_id.hpp"

namespace arbolet::row {

using uikit::WidgetId;

struct Rect {
  ImVec2 min;
  ImVec2 max;

  bool contains(ImVec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  float height() const { return max.y - min.y; }
  bool operator==(const Rect&) const = default;
};

// What the row's click-and-drag area saw when the row was last drawn.
struct Response {
  Rect rect;
  bool hovered = false;
  bool clicked = false;            // a primary click, released without passing the drag threshold
  bool secondary_clicked = false;  // the same with the secondary button
  bool middle_clicked = false;

  bool operator==(const Response&) const = default;
};

// The open state of a collapsible node, kept under its node id.
struct Collapse {
  bool open = false;
};

// The armed removal button: which button, and when it was armed by the input clock
// and the frame count.
struct Armed {
  WidgetId key;
  double at = 0.0;
  std::uint64_t pass = 0;

  bool operator==(const Armed&) const = default;
};

std::optional<Response> row_response(WidgetId tree, const Path& path);
std::optional<Rect> row_rect(WidgetId tree, const Path& path);

// Stores the node open or closed (created with that flag as its default).
void set_open(WidgetId tree, const Path& path, bool open);
// The stored open state; closed when none is stored.
bool is_open(WidgetId tree, const Path& path);

// The row opens its rename field the next time it is drawn.
void focus_rename(WidgetId tree, const Path& path);

// A 2 px line along the rectangle's vertical middle, from its left edge plus the
// offset to 2 px before its right edge.
void marker_line(ImDrawList& painter, const Rect& rect, ImU32 colour, float offset);

// The font row names are drawn in: the body text font.
ImFont* name_font();
// The weak text colour when the flag is set, else transparent.
ImU32 faded(bool flag);

// The "×" at a row's end. The first click arms it; a second click within
// `arm_timeout` seconds confirms: the result is then whether the command key was
// held (keep the contents). Empty when nothing was confirmed in this frame.
std::optional<bool> removal_button(double arm_timeout, WidgetId key, bool visible);
// A pointer click in a later frame than the arming one drops the armed removal.
void disarm_on_unrelated_click();

// A click of the button in this frame: released without passing the drag threshold.
bool clicked_this_frame(ImGuiMouseButton button);
bool any_click_this_frame();
// The primary button as the long-touch rule reads it (uikit/long_touch.hpp): a touch
// held still stands for a secondary click, and its lift is no click.
uikit::PrimaryHold primary_hold();
// The command modifier (Ctrl) held.
bool command_held();

}  // namespace arbolet::row
