#pragma once
// What the parts of one tree drawing share: the configuration, the pass, the window
// and where its rows may show.

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "arbolet/hierarchy.hpp"
#include "arbolet/keyboard.hpp"
#include "arbolet/pass.hpp"
#include "arbolet/row.hpp"

namespace arbolet::hierarchy::detail {

// The space between a row's box and the rows next to it.
inline constexpr float row_margin = 2.0f;
// The rounding of a row's highlight and its drop marks.
inline constexpr float corner_radius = 3.0f;

// The row being dragged, with the tree it belongs to.
struct Drag {
  WidgetId tree;
  Path path;
};

struct Frame {
  const Hierarchy& options;
  pass::Pass& pass;
  ImGuiWindow* window = nullptr;
  ImDrawList* painter = nullptr;
  ImRect visible;                // the window's inner area within its clip rectangle
  std::optional<Drag> drag;      // a drag of this tree in progress
  bool dragging_elsewhere = false;  // a row of another tree is being dragged
  bool rename_ended = false;  // a rename field let go of the keyboard in this pass
};

// One list of nodes with its gaps.
void nodes_ui(Frame& frame, std::span<const Outline> nodes, const Path& parent, const Outline* parent_node);
// The content of one row from `left` on: sensing, name, callbacks, drops, removal.
void header_row_ui(Frame& frame, const Outline& node, const Path& path, float left, float top, float height);

// Starts a drag from a held row that passed the drag threshold.
void start_drag_if_dragged(Frame& frame, const Outline& node, const Path& path, bool held);
// The row as a drop target while a row of this tree is dragged.
void row_drop_target(Frame& frame, const Outline& node, const Path& path);
// The gap before position `index` of a list.
void gap_ui(Frame& frame, const Path& parent, std::size_t index, bool parent_accepts);
// Ends a drag whose button is up.
void finish_drag(Frame& frame);

// True while the row shows its rename field.
bool in_rename_mode(Frame& frame, const Path& path);
void rename_field_ui(Frame& frame, const Outline& node, const Path& path, ImU32 colour);
// Emits the rename of the current row, ends its editing and selects the target.
void commit_rename(Frame& frame, const Path& current, const Path& target);
// The Dear ImGui id of a row's rename text field.
ImGuiID rename_field_imgui_id(WidgetId tree, const Path& path);
// True when a text field has the keyboard.
bool text_field_focused();

void keyboard_ui(Frame& frame);
void apply_action(Frame& frame, std::size_t focus_index, keyboard::Action action);
void jump_to_typed(Frame& frame);

}  // namespace arbolet::hierarchy::detail
