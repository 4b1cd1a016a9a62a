/*
 * Turns pointer drags into `Change` values. A held row that passes the drag threshold becomes
 * `frame.drag`, also kept in the context's memory so that later frames know of it. Rows and the
 * gaps between them then test the pointer; the first one under it sets `drop_claimed`, which shuts
 * out the rest for that frame, and a valid one adds its change when the button is released.
 * `finish_drag` forgets the stored drag once the button is up, whether or not a drop took place.
 */
#include "arbolet/colours.hpp"
#include "arbolet/ids.hpp"
#include "frame.hpp"
#include "uikit/context.hpp"

namespace arbolet::hierarchy::detail {

namespace {

constexpr float into_zone_top = 8.0f;  // above the row rectangle's bottom
constexpr float gap_height = 2.0f;

bool pointer_in(const ImRect& box) { return ImGui::IsMousePosValid() && box.Contains(ImGui::GetIO().MousePos); }

bool released_now() { return ImGui::IsMouseReleased(ImGuiMouseButton_Left); }

// Marks a drop zone: every valid one faintly while the pointer is elsewhere, the one
// under the pointer filled, in the error colour when the drop is refused.
void paint_target(Frame& frame, const ImRect& zone, bool valid, bool over, ImU32 colour) {
  ImRect grown = zone;
  grown.Expand(3.0f);
  ImDrawList& painter = *frame.painter;
  if (!over) {
    if (valid) painter.AddRect(grown.Min, grown.Max, colours::scaled(colour, 0.5f), corner_radius, 0, 1.0f);
    return;
  }
  const ImU32 ink = valid ? colour : colours::error();
  painter.AddRectFilled(grown.Min, grown.Max, colours::scaled(ink, 0.2f), corner_radius);
  painter.AddRect(grown.Min, grown.Max, ink, corner_radius, 0, 1.5f);
  if (!valid) ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
}

void gap_marker(Frame& frame, const ImRect& strip, ImU32 colour) {
  row::marker_line(*frame.painter, {strip.Min, strip.Max}, colour, 6.0f);
  frame.painter->AddCircleFilled({strip.Min.x + 6.0f, (strip.Min.y + strip.Max.y) / 2}, 3.0f, colour);
}

void insert_gap(Frame& frame, const ImRect& strip, const Path& parent, std::size_t index, ImU32 colour) {
  ImRect hit = strip;
  // The 2 px strip answers over 6 px, while the layout still counts only the strip.
  hit.Min.y -= 2.0f;
  hit.Max.y += 2.0f;
  // The parent's node id is mixed in because an index alone repeats under every parent.
  const ImGuiID id = frame.pass.tree_id.with("arbolet-gap").with(node_id(frame.pass.tree_id, parent)).with(
      static_cast<std::uint64_t>(index)).value;
  ImGui::ItemAdd(hit, id);
  bool hovered = false;
  bool held = false;
  const bool pressed = ImGui::ButtonBehavior(hit, id, &hovered, &held);
  if (hovered) {
    const float middle = (strip.Min.y + strip.Max.y) / 2;
    const float size = ImGui::GetFontSize();
    frame.painter->AddText(row::name_font(), size, {strip.Min.x + 4.0f, middle - size / 2}, colour, "+");
    frame.painter->AddLine({strip.Min.x + 14.0f, middle}, {strip.Max.x, middle}, colours::scaled(colour, 0.5f), 2.0f);
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::SetTooltip("Insert here");
  }
  // A press that wandered past the drag threshold before its release inserts nothing.
  if (pressed && row::clicked_this_frame(ImGuiMouseButton_Left)) {
    frame.pass.changes.push_back({Change::InsertAt{parent, index}});
  }
}

}  // namespace

void start_drag_if_dragged(Frame& frame, const Outline& node, const Path& path, bool held) {
  if (!held || frame.drag || frame.options.drag_mode == DragMode::Off || node.fixed) return;
  // Until the threshold is passed the press may still be a click.
  if (!ImGui::IsMouseDragging(ImGuiMouseButton_Left)) return;
  frame.drag = Drag{frame.pass.tree_id, path};
  uikit::current().memory().set(drag_key(), *frame.drag);
  frame.pass.drag_select(path);
}

void row_drop_target(Frame& frame, const Outline& node, const Path& path) {
  if (!frame.drag || frame.options.drag_mode == DragMode::Off || frame.drag->path == path) return;
  const std::optional<row::Rect> last = row::row_rect(frame.pass.tree_id, path);
  if (!last) return;
  const ImRect inner({last->min.x, last->min.y + row_margin}, {last->max.x, last->max.y - row_margin});
  // With a row bottom at 40 the zone starts at 32 and ends `row_margin` above 40.
  const ImRect into_zone({inner.Min.x, last->max.y - into_zone_top}, {inner.Max.x, last->max.y - row_margin});
  const bool over = !frame.pass.drop_claimed && pointer_in(inner);
  const bool in_into_zone = over && pointer_in(into_zone);
  const bool reorder = frame.options.drag_mode == DragMode::Reorder;
  // Over the upper part of a row only a swap is possible, so without reordering the row leaves the
  // pointer unclaimed.
  if (over && !in_into_zone && !reorder) return;

  const bool into = in_into_zone || (!over && !reorder);
  // Dragging {1, 0} onto its parent {1} may move it into the folder but not swap the two, since
  // one lies inside the other.
  const bool valid = into ? node.folder && can_move_into(frame.drag->path, path) : can_swap(frame.drag->path, path);
  const ImU32 colour = colours::row_colour(frame.options.stripes, path.size() - 1);
  paint_target(frame, into ? into_zone : inner, valid, over, colour);
  if (!over) return;
  // A refused target claims the pointer too, so a gap overlapping it cannot take the same release.
  frame.pass.drop_claimed = true;
  if (!released_now() || !valid) return;
  if (into) {
    // The index appends, counting children as drawn: a row already in a folder of three still gets
    // index 3.
    frame.pass.changes.push_back({Change::Move{frame.drag->path, path, node.children.size()}});
  } else {
    frame.pass.changes.push_back({Change::Swap{frame.drag->path, path}});
  }
}

void gap_ui(Frame& frame, const Path& parent, std::size_t index, bool parent_accepts) {
  if (frame.options.drag_mode == DragMode::Off) return;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImRect strip(start, {frame.window->WorkRect.Max.x, start.y + gap_height});
  // The height is taken even when nothing is painted, so rows do not shift when a drag begins.
  ImGui::ItemSize(ImVec2(0.0f, gap_height));
  // The gap takes the colour of the rows it would hold: under {2} that is depth 1, the size of the
  // parent path.
  const ImU32 colour = colours::row_colour(frame.options.stripes, parent.size());
  if (!frame.drag) {
    if (frame.options.insert_buttons && !frame.dragging_elsewhere) insert_gap(frame, strip, parent, index, colour);
    return;
  }
  ImRect hit = strip;
  hit.Min.y -= 5.0f;
  hit.Max.y += 5.0f;
  const bool valid = parent_accepts && can_move_into(frame.drag->path, parent);
  const bool over = !frame.pass.drop_claimed && pointer_in(hit);
  if (!over) {
    if (valid) gap_marker(frame, strip, colours::scaled(colour, 0.25f));
    return;
  }
  frame.pass.drop_claimed = true;
  if (!valid) {
    gap_marker(frame, strip, colours::error());
    ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
    return;
  }
  gap_marker(frame, strip, colour);
  if (released_now()) frame.pass.changes.push_back({Change::Move{frame.drag->path, parent, index}});
}

void finish_drag(Frame& frame) {
  if (!frame.drag || ImGui::IsMouseDown(ImGuiMouseButton_Left)) return;
  uikit::current().memory().remove<Drag>(drag_key());
}

}  // namespace arbolet::hierarchy::detail
