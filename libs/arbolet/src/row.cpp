/*
 * Keeps the state of tree rows in the widget memory of the current UI context and draws small
 * parts of a row, such as the marker line and the delete cross. Rectangles, responses and open
 * flags are found by an ID made from the tree and the path, so they belong to a position in the
 * tree. Deleting takes two clicks: the first stores one Armed record under a key shared by all
 * crosses, and the second confirms it while it is fresh. A click elsewhere drops the record.
 */
#include "arbolet/row.hpp"

#include <imgui_internal.h>

#include "arbolet/colours.hpp"
#include "arbolet/ids.hpp"
#include "uikit/context.hpp"

namespace arbolet::row {

namespace {

uikit::WidgetMemory& memory() { return uikit::current().memory(); }

constexpr const char* armed_hint = "Click again to delete this and everything in it, or hold Ctrl to keep the contents";
constexpr const char* unarmed_hint = "Remove \u2014 click once more to confirm";

}  // namespace

std::optional<Response> row_response(WidgetId tree, const Path& path) {
  const Response* stored = memory().get<Response>(row_interaction_id(node_id(tree, path)));
  return stored != nullptr ? std::optional(*stored) : std::nullopt;
}

std::optional<Rect> row_rect(WidgetId tree, const Path& path) {
  const Rect* stored = memory().get<Rect>(row_key(node_id(tree, path)));
  return stored != nullptr ? std::optional(*stored) : std::nullopt;
}

void set_open(WidgetId tree, const Path& path, bool open) {
  // The assignment is for a node that already has a record; the inserted value serves only a new
  // one.
  memory().get_or_insert(node_id(tree, path), Collapse{open}).open = open;
}

bool is_open(WidgetId tree, const Path& path) {
  // A node without a record counts as closed.
  const Collapse* stored = memory().get<Collapse>(node_id(tree, path));
  return stored != nullptr && stored->open;
}

void focus_rename(WidgetId tree, const Path& path) {
  memory().set(rename_request_key(rename_id(tree, path)), true);
}

void marker_line(ImDrawList& painter, const Rect& rect, ImU32 colour, float offset) {
  // A rectangle from (100, 50) to (200, 60) with offset 6 gives a line from x 106 to x 198 at y
  // 55.
  const float middle = (rect.min.y + rect.max.y) / 2;
  painter.AddLine({rect.min.x + offset, middle}, {rect.max.x - 2, middle}, colour, 2.0f);
}

ImFont* name_font() { return ImGui::GetFont(); }

// A fully transparent colour hides the glyph but keeps the item's size and its hover area.
ImU32 faded(bool flag) { return flag ? colours::weak_text() : IM_COL32(0, 0, 0, 0); }

bool clicked_this_frame(ImGuiMouseButton button) {
  // The threshold is tested against the greatest distance of the press, so a drag that returns to
  // its start is still no click.
  return ImGui::IsMouseReleased(button) && !ImGui::IsMouseDragPastThreshold(button);
}

uikit::PrimaryHold primary_hold() {
  const ImGuiIO& io = ImGui::GetIO();
  return {.touch = uikit::current().input().pointer_is_touch(),
          .held_before = io.MouseDownDurationPrev[ImGuiMouseButton_Left],
          .held_now = io.MouseDownDuration[ImGuiMouseButton_Left],
          .stayed = !ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left)};
}

bool any_click_this_frame() {
  for (ImGuiMouseButton button = 0; button < ImGuiMouseButton_COUNT; ++button) {
    if (clicked_this_frame(button)) return true;
  }
  return false;
}

bool command_held() { return ImGui::GetIO().KeyCtrl; }

std::optional<bool> removal_button(double arm_timeout, WidgetId key, bool visible) {
  const double now = ImGui::GetTime();
  const Armed* armed = memory().get<Armed>(armed_key());
  // Arming one cross disarms any other, since the single record names one key.
  const bool is_armed = armed != nullptr && armed->key == key && now - armed->at < arm_timeout;
  // All crosses share the same label, so the key is what gives each its own ID.
  ImGui::PushOverrideID(key.value);
  std::optional<bool> confirmed;
  if (is_armed) {
    ImGui::PushStyleColor(ImGuiCol_Text, colours::error());
    const bool pressed = ImGui::SmallButton("\u00d7");
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", armed_hint);
    if (pressed && row::clicked_this_frame(ImGuiMouseButton_Left)) {
      memory().remove<Armed>(armed_key());
      // True keeps the contents and false deletes them too; an empty result means nothing was
      // confirmed in this frame.
      confirmed = command_held();
    }
  } else {
    ImGui::PushStyleColor(ImGuiCol_Text, faded(visible));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    const bool pressed = ImGui::SmallButton("\u00d7");
    ImGui::PopStyleColor(2);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", unarmed_hint);
    if (pressed && row::clicked_this_frame(ImGuiMouseButton_Left)) {
      memory().set(armed_key(), Armed{key, now, static_cast<std::uint64_t>(ImGui::GetFrameCount())});
    }
  }
  ImGui::PopID();
  return confirmed;
}

void disarm_on_unrelated_click() {
  if (!any_click_this_frame()) return;
  const Armed* armed = memory().get<Armed>(armed_key());
  // The click that armed a cross carries this frame's number and is spared. Call this after the
  // crosses are drawn: before them, it would drop the record that a confirming click needs.
  if (armed != nullptr && armed->pass != static_cast<std::uint64_t>(ImGui::GetFrameCount())) {
    memory().remove<Armed>(armed_key());
  }
}

}  // namespace arbolet::row
