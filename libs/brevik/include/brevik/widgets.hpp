#pragma once
// The shell's own small widgets on Dear ImGui's item machinery. Their texts are drawn
// exactly as given (Dear ImGui would hide everything after "##" in a label, which a
// song or file name may contain), characters above U+FFFF are shown as white squares,
// and their response tells apart a click (released on the item without passing the
// drag threshold) from a press, a release over it and a drag.

#include "brevik/rect.hpp"

#include <string_view>

namespace brevik::widgets {

struct Response {
  Rect rect;
  bool hovered = false;        // Dear ImGui's hover: nothing in front, no other item held
  bool pointer_over = false;   // the pointer is over the item, even while another is held
  bool held = false;
  bool clicked = false;        // primary button, or a keyboard activation
  bool middle_clicked = false;
  bool pressed_over = false;   // a pointer button went down over it this frame
  bool released_over = false;  // a pointer button was released over it this frame
  bool dragged = false;        // held and moved past the drag threshold
  // The secondary button released on it without passing the drag threshold, or a
  // long touch on it (uikit/long_touch.hpp), whose lift is then no click.
  bool secondary_clicked = false;
  bool double_clicked = false;     // the second press of a primary double click landed on it
  bool drag_started = false;       // its primary press passed the drag threshold this frame
  bool drag_stopped = false;       // its drag ended this frame (released, or the press was lost)
  ImVec2 press_origin = {};        // where the held (or just released) press began
};

struct ButtonOptions {
  bool frame = true;        // false: a background only while hovered, held or selected
  bool selected = false;
  bool enabled = true;
  bool fill_width = false;  // as wide as the room left in the row
  float width = 0.0f;       // when above 0, exactly this wide (the label cut by the edge)
  bool weak = false;        // dimmed text
  // The hovered look while any pointer button is down over it (pressing on a menu
  // button and dragging onto a row).
  bool hover_look_while_held = false;
  std::string_view shortcut = {};  // right-aligned in the weak text colour
  float min_height = -1.0f;   // default: the height of interactive widgets
};

// `id` makes the item's identity within the current id scope; the label is only shown.
Response button(std::string_view id, std::string_view label, const ButtonOptions& options = {});
inline Response button(std::string_view label, const ButtonOptions& options = {}) {
  return button(label, label, options);
}

// A square button showing a glyph: a vector icon when the glyph has one.
Response icon_button(std::string_view id, std::string_view glyph, const ButtonOptions& options = {});

// The box shows `ticked`; a click is reported and changes nothing by itself.
Response checkbox(std::string_view id, std::string_view label, bool ticked, const ButtonOptions& options = {});
Response radio(std::string_view id, std::string_view label, bool selected, const ButtonOptions& options = {});

// Plain text, optionally in the weak text colour.
void label(std::string_view text, bool weak = false);
// The hover text of the last item, shown while it is hovered; a press on the item
// puts it away until the pointer has left the item.
void hover_text(const Response& response, std::string_view text);
// The response of the item just drawn as far as its place and hovering go, for items
// that report none of their own (Dear ImGui's sliders, combo boxes, plain text).
Response last_item();
// The text colour that reads best on a fill of the current style (an `ImGuiCol_`
// value): a selection, a section header, in either look.
ImU32 text_on_fill(int style_colour);
// A text colour of a panel's own, made to read at 4.5:1 on the window's background
// in the current look (see `accent::readable_on`).
ImU32 readable_text(ImU32 colour);
// A vertical line between items of one row.
void vertical_separator();

// The rectangle, interaction and click rules of one item at `rect` (for widgets that
// paint themselves): hover, hold, clicks by the primary, middle or secondary button,
// double clicks, drags with their start and stop. Inside a disabled region
// (`brevik::controls::Disabled`) it reports no press, release or click.
Response interact(const Rect& rect, unsigned int imgui_id, bool allow_overlap = false);

// Where the press of this frame's secondary click began: the secondary button's, or
// the touch's that stands for it.
ImVec2 secondary_press_position();

}  // namespace brevik::widgets
