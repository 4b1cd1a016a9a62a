/*
 * Draws the content of one row and turns pointer input on it into selection, drags, renames and
 * removals. The background is sensed first, over the rectangle stored in the previous frame, so
 * that the label and controls submitted later can overlap it. From there `x` carries the right
 * edge from the prefix through the label or rename field to the extra content, while the removal
 * button sits at the window's right edge. Clicks reach the selection through the pass, and
 * removals are queued in its changes.
 */
#include <algorithm>

#include "arbolet/colours.hpp"
#include "arbolet/ids.hpp"
#include "frame.hpp"
#include "uikit/context.hpp"

namespace arbolet::hierarchy::detail {

namespace {

constexpr const char* unnamed = "unnamed";

struct Sensed {
  bool hovered = false;
  bool held = false;
  bool clicked = false;
  bool double_clicked = false;
};

// A click-and-drag area that later items of the row may overlap.
Sensed sense(const ImRect& box, ImGuiID id) {
  // Registers the box without `ItemSize`, so sensing does not move the layout cursor.
  ImGui::ItemAdd(box, id);
  Sensed sensed;
  // The flag and the `SetItemAllowOverlap` call below let an item submitted later over this box
  // take the hover, which the row's background needs.
  const bool pressed = ImGui::ButtonBehavior(box, id, &sensed.hovered, &sensed.held, ImGuiButtonFlags_AllowItemOverlap);
  ImGui::SetItemAllowOverlap();
  // The press is reported on release, so a release that ends a drag or a long touch has to be
  // filtered out here. `IsMouseDragging` would not do, as it is false once the button is up.
  sensed.clicked = pressed && !ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left) &&
                   !uikit::long_touch_lifted(row::primary_hold());
  sensed.double_clicked = sensed.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  return sensed;
}

// Command wins when Shift is held too, and without `multi_select` a click with modifiers selects
// just like a plain one.
void click_rule(Frame& frame, const Path& path) {
  if (frame.options.multi_select && row::command_held()) {
    frame.pass.toggle_select(path);
  } else if (frame.options.multi_select && ImGui::GetIO().KeyShift) {
    // The range waits until the walk is over, since its far end may be a row that is not listed
    // yet.
    frame.pass.request_range_select(path);
  } else {
    frame.pass.select(path);
  }
}

bool any_modifier_held() {
  const ImGuiIO& io = ImGui::GetIO();
  return io.KeyCtrl || io.KeyShift || io.KeyAlt || io.KeySuper;
}

bool only_primary(const selection::Selection* selection, const Path& path) {
  return selection != nullptr && selection->primary == path && selection->others.empty();
}

bool senses_pointer(const Frame& frame) {
  return !(frame.options.drag_mode == DragMode::Off && frame.pass.selection == nullptr);
}

// A group that ends at 100 with a spacing of 8 moves an `x` of 40 to 108, and `max` keeps it from
// moving left. `salt` keeps the ids of the two callbacks in one row apart.
void run_callback(const Callbacks::Row& callback, const char* salt, const Outline& node, const Path& path, float& x,
                  float top) {
  if (!callback) return;
  ImGui::SetCursorScreenPos({x, top});
  ImGui::PushID(salt);
  ImGui::BeginGroup();
  callback(node.node, path);
  ImGui::EndGroup();
  ImGui::PopID();
  x = std::max(x, ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x);
}

// The row's name as a label that senses clicks and drags of its own.
void label_ui(Frame& frame, const Outline& node, const Path& path, WidgetId id, float& x, float top, float height,
              ImU32 colour) {
  const char* text = node.label.empty() ? unnamed : nullptr;
  const std::string_view shown = text != nullptr ? std::string_view(text) : node.label;
  const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  const ImVec2 at{x, top + (height - size.y) / 2};
  const ImU32 ink = node.label.empty() ? colours::scaled(colour, 0.5f) : colour;
  frame.painter->AddText(row::name_font(), ImGui::GetFontSize(), at, ink, shown.data(), shown.data() + shown.size());
  // Advanced before the early return, so the extra content keeps its place while the label senses
  // nothing.
  x += size.x + ImGui::GetStyle().ItemSpacing.x;
  if (!senses_pointer(frame) || frame.drag || frame.dragging_elsewhere) return;

  // Read before `click_rule` changes the selection: the first plain click only selects the row,
  // and a later one on the sole selected row starts the rename.
  const bool was_only_primary = only_primary(frame.pass.selection, path);
  const Sensed label = sense(ImRect({at.x, top}, {at.x + size.x, top + height}), id.with("label").value);
  start_drag_if_dragged(frame, node, path, label.held);
  const bool may_rename = frame.options.renamable && !node.fixed;
  if (label.double_clicked) {
    if (may_rename) {
      row::focus_rename(frame.pass.tree_id, path);
    } else if (frame.pass.selection != nullptr) {
      frame.pass.selection->activated = true;
    }
  }
  if (label.clicked) {
    const bool plain = !any_modifier_held();
    click_rule(frame, path);
    if (may_rename && plain && was_only_primary) row::focus_rename(frame.pass.tree_id, path);
  }
}

// The row background from where its content starts, as it was drawn last frame.
void background_ui(Frame& frame, const Outline& node, const Path& path, WidgetId id, float left) {
  uikit::WidgetMemory& memory = uikit::current().memory();
  const WidgetId interaction = row_interaction_id(id);
  const row::Rect* last = memory.get<row::Rect>(row_key(id));
  // Without a stored rectangle, as on a row's first frame, or during a drag there is nothing to
  // sense; the old response is removed so that it does not outlive its frame.
  if (!senses_pointer(frame) || frame.drag || frame.dragging_elsewhere || last == nullptr) {
    memory.remove<row::Response>(interaction);
    return;
  }
  // The stored rectangle includes the margins, so 98 to 122 is sensed as 100 to 120. Starting at
  // `left` keeps the collapse toggle out of the box.
  const ImRect box({std::max(left, last->min.x), last->min.y + row_margin}, {last->max.x, last->max.y - row_margin});
  const Sensed background = sense(box, interaction.value);
  start_drag_if_dragged(frame, node, path, background.held);
  if (background.clicked) click_rule(frame, path);
  // The label and the controls drawn over the background take its hover, so the
  // other buttons' clicks are told by where the pointer is.
  const bool over = ImGui::IsWindowHovered() && box.Contains(ImGui::GetIO().MousePos);
  memory.set(interaction, row::Response{.rect = *last,
                                        .hovered = over,
                                        .clicked = background.clicked,
                                        .secondary_clicked = over && (row::clicked_this_frame(ImGuiMouseButton_Right) ||
                                                                      uikit::long_touch_began(row::primary_hold())),
                                        .middle_clicked = over && row::clicked_this_frame(ImGuiMouseButton_Middle)});
}

void removal_ui(Frame& frame, const Outline& node, const Path& path, WidgetId id, float top, float height) {
  if (frame.options.drag_mode == DragMode::Off || node.fixed) return;
  const ImVec2 size = ImGui::CalcTextSize("\u00d7");
  const float width = size.x + ImGui::GetStyle().FramePadding.x * 2;
  ImGui::SetCursorScreenPos({frame.window->WorkRect.Max.x - width, top + (height - size.y) / 2});
  const std::optional<row::Rect> last = row::row_rect(frame.pass.tree_id, path);
  const bool hovered = last && ImGui::IsMousePosValid() && last->contains(ImGui::GetIO().MousePos);
  // An empty result means nothing was confirmed; true removes the row but keeps its contents, and
  // false queues a plain removal.
  const std::optional<bool> confirmed = row::removal_button(frame.options.arm_timeout, id.with("remove"), hovered);
  if (!confirmed) return;
  if (*confirmed) {
    frame.pass.changes.push_back({Change::RemoveKeepContents{path}});
  } else {
    frame.pass.changes.push_back({Change::Remove{path}});
  }
}

}  // namespace

void header_row_ui(Frame& frame, const Outline& node, const Path& path, float left, float top, float height) {
  const WidgetId id = node_id(frame.pass.tree_id, path);
  const ImU32 colour = colours::row_colour(frame.options.stripes, path.size() - 1);
  background_ui(frame, node, path, id, left);
  float x = left;
  run_callback(frame.pass.callbacks->prefix, "prefix", node, path, x, top);
  if (in_rename_mode(frame, path)) {
    ImGui::SetCursorScreenPos({x, top});
    rename_field_ui(frame, node, path, colour);
    x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
  } else {
    label_ui(frame, node, path, id, x, top, height, colour);
  }
  row_drop_target(frame, node, path);
  run_callback(frame.pass.callbacks->extra, "extra", node, path, x, top);
  removal_ui(frame, node, path, id, top, height);
}

}  // namespace arbolet::hierarchy::detail
