/*
 * Draws a tree for one frame and returns the edits the user asked for as a list of changes.
 * `show_outline` sets up the pass, and `nodes_ui` and `node_ui` call each other down the open
 * branches, listing rows in drawing order. Range selection and the keyboard run after that walk
 * because they need the finished list. Open states and row rectangles live in widget memory under
 * ids made from the tree and the path, which is how one frame hands them to the next.
 */
#include "arbolet/hierarchy.hpp"

#include <cmath>

#include "arbolet/colours.hpp"
#include "arbolet/ids.hpp"
#include "arbolet/text.hpp"
#include "frame.hpp"
#include "uikit/context.hpp"

namespace arbolet::hierarchy {

namespace detail {

namespace {

constexpr float open_branch_space = 4.0f;

// The toolkit's collapse toggle: an arrow that flips the node's open state.
void collapse_toggle(Frame& frame, WidgetId node, const Path& path, bool open, ImVec2 at, float width, float height,
                     ImU32 colour) {
  const ImRect box(at, {at.x + width, at.y + height});
  const ImGuiID id = node.with("toggle").value;
  ImGui::ItemAdd(box, id);
  bool hovered = false;
  bool held = false;
  // `open` was read before this, so a click shows from the next frame on.
  if (ImGui::ButtonBehavior(box, id, &hovered, &held)) row::set_open(frame.pass.tree_id, path, !open);
  const float size = ImGui::GetFontSize();
  const ImVec2 arrow{at.x + (width - size) / 2, at.y + (height - size) / 2};
  ImGui::RenderArrow(frame.painter, arrow, colour, open ? ImGuiDir_Down : ImGuiDir_Right, 0.7f);
}

void paint_background(Frame& frame, const row::Rect& rect, const Path& path, bool selected, ImU32 colour) {
  ImDrawList& painter = *frame.painter;
  // The content is already on channel 1, so the background goes to channel 0 to end up beneath it
  // when the channels merge. Channel 1 has to be current again on leaving.
  painter.ChannelsSetCurrent(0);
  const bool hovered = ImGui::IsMousePosValid() && rect.contains(ImGui::GetIO().MousePos);
  if (selected) {
    painter.AddRectFilled(rect.min, rect.max, colours::scaled(colours::selection(), 0.55f), corner_radius);
  } else if (hovered) {
    painter.AddRectFilled(rect.min, rect.max, colours::scaled(colour, 0.12f), corner_radius);
  }
  painter.AddRectFilled(rect.min, {rect.min.x + 3, rect.max.y}, colours::scaled(colour, 0.8f));
  const selection::Selection* selection = frame.pass.selection;
  // Only a cursor that has left the primary row gets an outline.
  if (selection != nullptr && selection->cursor && selection->cursor != selection->primary &&
      *selection->cursor == path) {
    painter.AddRect(rect.min, rect.max, colours::selection(), corner_radius, 0, 1.0f);
  }
  painter.ChannelsSetCurrent(1);
}

void node_ui(Frame& frame, const Outline& node, const Path& path) {
  const Hierarchy& options = frame.options;
  uikit::WidgetMemory& memory = uikit::current().memory();
  const WidgetId id = node_id(frame.pass.tree_id, path);
  const ImU32 colour = colours::row_colour(options.stripes, path.size() - 1);
  const bool selected = frame.pass.selection != nullptr && frame.pass.selection->is_selected(path);
  const bool collapsible = options.all_collapsible || !node.children.empty();
  // The default applies only until a state is stored; after that the stored one wins.
  const bool open = collapsible && memory.get_or_insert(id, row::Collapse{options.default_open}).open;

  if (!frame.pass.rows_suppressed) {
    // A row that cannot collapse is listed as open, so readers must check `children` before they
    // expect rows below it.
    frame.pass.rows.push_back({.path = path,
                               .label_lower = options.type_ahead ? lower_case(node.label) : std::string(),
                               .children = node.children.size(),
                               .open = !collapsible || open,
                               .folder = node.folder,
                               .fixed = node.fixed});
  }

  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float height = ImGui::GetFrameHeight();
  const float toggle_width = std::round(options.indent * 32.0f) / 32.0f;
  if (collapsible) collapse_toggle(frame, id, path, open, start, toggle_width, height, colour);
  header_row_ui(frame, node, path, start.x + toggle_width, start.y, height);
  // Callbacks and the rename field move the cursor, so it is put back and advanced by the fixed
  // height, whatever the size of the content.
  ImGui::SetCursorScreenPos(start);
  ImGui::ItemSize(ImVec2(0.0f, height));

  const float right = frame.window->WorkRect.Max.x;
  // With a start at 100 and a height of 20 this spans 98 to 122. It is clamped to the visible area
  // sideways only.
  row::Rect rect{{std::max(start.x, frame.visible.Min.x), start.y - row_margin},
                 {std::min(right, frame.visible.Max.x), start.y + height + row_margin}};
  memory.set(row_key(id), rect);
  paint_background(frame, rect, path, selected, colour);
  // Cleared by the first selected row drawn, so one row is scrolled to even when several are
  // selected. If no selected row is drawn, the request stays.
  if (selected && frame.pass.selection->reveal) {
    frame.pass.selection->reveal = false;
    ImGui::ScrollToBringRectIntoView(frame.window, ImRect(rect.min, rect.max));
  }

  if (frame.pass.callbacks->after) frame.pass.callbacks->after(node.node, path);
  if (collapsible && open) {
    ImGui::Indent(options.indent);
    nodes_ui(frame, node.children, path, &node);
    ImGui::Unindent(options.indent);
    if (!node.children.empty()) ImGui::Dummy(ImVec2(0.0f, open_branch_space));
  }
}

// A click inside the tree's area that no row took clears the selection.
void clear_on_empty_click(Frame& frame, const ImRect& used) {
  if (frame.pass.row_clicked || frame.pass.selection == nullptr) return;
  if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) return;
  if (!row::any_click_this_frame()) return;
  const ImVec2 at = ImGui::GetIO().MousePos;
  // `used` runs from the start of the first row to the cursor after the last, so clicks in the
  // gaps between rows leave the selection alone.
  if (frame.visible.Contains(at) && !used.Contains(at)) frame.pass.selection->clear();
}

}  // namespace

// A list of n nodes has n + 1 gaps: three nodes give gaps 0 to 3, and an empty list still gets gap
// 0. The top-level list has no parent node and accepts rows.
void nodes_ui(Frame& frame, std::span<const Outline> nodes, const Path& parent, const Outline* parent_node) {
  const bool accepts = parent_node == nullptr || parent_node->folder;
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    gap_ui(frame, parent, index, accepts);
    node_ui(frame, nodes[index], child_of(parent, index));
  }
  gap_ui(frame, parent, nodes.size(), accepts);
}

}  // namespace detail

WidgetId Hierarchy::tree_id() const {
  if (id) return *id;
  // Trees without an `id` in the same window get the same id here and share their state, so each
  // of them needs its own.
  return WidgetId::of(ImGui::GetCurrentWindow()->Name);
}

std::vector<Change> Hierarchy::show_outline(std::span<const Outline> nodes, const Callbacks& callbacks) const {
  pass::Pass pass;
  pass.callbacks = &callbacks;
  pass.tree_id = tree_id();
  pass.selection = selection;

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  detail::Frame frame{.options = *this, .pass = pass, .window = window, .painter = ImGui::GetWindowDrawList(),
                      .visible = window->InnerClipRect, .drag = std::nullopt};
  frame.visible.ClipWith(ImRect(frame.painter->GetClipRectMin(), frame.painter->GetClipRectMax()));
  if (const detail::Drag* drag = uikit::current().memory().get<detail::Drag>(drag_key())) {
    // The drag is stored under one key for all trees, so its owner has to be compared.
    if (drag->tree == pass.tree_id) {
      frame.drag = *drag;
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    } else {
      frame.dragging_elsewhere = true;
    }
  }

  ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, indent);
  if (row_spacing) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, *row_spacing));
  }
  const ImVec2 start = ImGui::GetCursorScreenPos();
  frame.painter->ChannelsSplit(2);
  frame.painter->ChannelsSetCurrent(1);
  detail::nodes_ui(frame, nodes, {}, nullptr);
  frame.painter->ChannelsMerge();
  const ImRect used(start, {frame.window->WorkRect.Max.x, ImGui::GetCursorScreenPos().y});
  ImGui::PopStyleVar(row_spacing ? 2 : 1);

  if (pass.range_request && selection != nullptr) {
    selection::select_range(*selection, pass.row_paths(), *pass.range_request);
  }
  detail::clear_on_empty_click(frame, used);
  detail::keyboard_ui(frame);
  row::disarm_on_unrelated_click();
  detail::finish_drag(frame);
  return std::move(pass.changes);
}

}  // namespace arbolet::hierarchy
