/*
 * Draws the text field for renaming a tree row and turns the end of the edit into a Rename change.
 * The edit lives in widget memory between frames: a request flag starts it, the text is kept under
 * the node's buffer key, and the buffer is removed once the field is no longer active. An edit can
 * also be ended from outside the field, which pushes the buffered text and moves the selection in
 * one step.
 */
#include <algorithm>
#include <string>

#include "arbolet/ids.hpp"
#include "frame.hpp"

#include <imgui_stdlib.h>
#include "uikit/context.hpp"

namespace arbolet::hierarchy::detail {

namespace {

constexpr const char* field_label = "##arbolet-rename";

// This build of Dear ImGui edits 16-bit characters and would turn any character
// above U+FFFF into U+FFFD; such a name is shown but not edited.
bool has_wide_character(std::string_view text) {
  // In UTF-8 only the characters above U+FFFF take four bytes, and their first byte has the bits
  // 11110xxx, so masking with 0xF8 leaves 0xF0.
  return std::ranges::any_of(text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xF8) == 0xF0; });
}

uikit::WidgetMemory& memory() { return uikit::current().memory(); }

}  // namespace

ImGuiID rename_field_imgui_id(WidgetId tree, const Path& path) {
  // The rename ID is the seed, just as it is for the field drawn under PushOverrideID, so the
  // result can be compared with the active ID without drawing anything.
  return ImHashStr(field_label, 0, rename_id(tree, path).value);
}

bool text_field_focused() {
  // The active ID may also belong to a button or a drag; an input text state exists for it only if
  // it is a text field.
  const ImGuiID active = ImGui::GetActiveID();
  return active != 0 && ImGui::GetInputTextState(active) != nullptr;
}

bool in_rename_mode(Frame& frame, const Path& path) {
  const WidgetId node = node_id(frame.pass.tree_id, path);
  const WidgetId field = rename_id(frame.pass.tree_id, path);
  // The request covers the time before the first draw, the buffer the time between frames, and the
  // active ID a field that holds the focus.
  return memory().get<std::string>(rename_buffer_key(node)) != nullptr ||
         memory().get<bool>(rename_request_key(field)) != nullptr ||
         ImGui::GetActiveID() == rename_field_imgui_id(frame.pass.tree_id, path);
}

void rename_field_ui(Frame& frame, const Outline& node, const Path& path, ImU32 colour) {
  const WidgetId node_key = node_id(frame.pass.tree_id, path);
  const WidgetId field = rename_id(frame.pass.tree_id, path);
  const WidgetId buffer_key = rename_buffer_key(node_key);
  const ImGuiID field_id = rename_field_imgui_id(frame.pass.tree_id, path);

  const bool requested = memory().get<bool>(rename_request_key(field)) != nullptr;
  if (requested) {
    memory().remove<bool>(rename_request_key(field));
    ImGui::SetKeyboardFocusHere();
  }
  uikit::FrameInput& input = uikit::current().input();
  // Read before the field is drawn, because the text field gives up the active ID while it handles
  // Enter or Escape.
  const bool had_focus = ImGui::GetActiveID() == field_id;
  const bool escape = had_focus && input.consume(SDLK_ESCAPE, nullptr);
  // Enter ends the edit inside the text field; no shortcut may take it as well.
  if (had_focus) {
    input.consume(SDLK_RETURN, nullptr);
    input.consume(SDLK_KP_ENTER, nullptr);
  }

  const std::string* stored = memory().get<std::string>(buffer_key);
  std::string text = stored != nullptr ? *stored : std::string(node.label);
  // The field grows with its text within limits: 100 px of text gives 124, an empty name 60, and a
  // long one stops at 200.
  const float width = std::clamp(ImGui::CalcTextSize(text.c_str()).x + 24.0f, 60.0f, 200.0f);
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_AutoSelectAll;
  const bool read_only = has_wide_character(text);
  if (read_only) flags |= ImGuiInputTextFlags_ReadOnly;
  ImGui::PushOverrideID(field.value);
  ImGui::PushFont(row::name_font());
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::SetNextItemWidth(width);
  ImGui::InputTextWithHint(field_label, "unnamed", &text, flags);
  ImGui::PopStyleColor();
  ImGui::PopFont();
  ImGui::PopID();
  if (read_only && ImGui::IsItemHovered()) {
    ImGui::SetTooltip("This name holds characters that cannot be typed here; rename the file elsewhere");
  }
  if (ImGui::IsItemClicked() && frame.options.multi_select) {
    if (row::command_held()) {
      frame.pass.toggle_select(path);
    } else if (ImGui::GetIO().KeyShift) {
      frame.pass.request_range_select(path);
    }
  }

  // In the frame of the request the focus may not have arrived yet, so that frame never counts as
  // the end. Every end other than Escape commits, even when the text is unchanged.
  if (!requested && ImGui::GetActiveID() != field_id) {
    // The key that ended the edit (Enter, Escape) must not act on the tree as well.
    frame.rename_ended = true;
    if (escape) {
      frame.pass.rename_cancelled = true;
    } else {
      frame.pass.changes.push_back({Change::Rename{path, std::move(text)}});
    }
    memory().remove<std::string>(buffer_key);
    return;
  }
  memory().set(buffer_key, std::move(text));
}

void commit_rename(Frame& frame, const Path& current, const Path& target) {
  const WidgetId buffer_key = rename_buffer_key(node_id(frame.pass.tree_id, current));
  if (std::string* buffer = memory().get<std::string>(buffer_key)) {
    frame.pass.changes.push_back({Change::Rename{current, std::move(*buffer)}});
    memory().remove<std::string>(buffer_key);
  }
  // With the buffer and the active ID both gone, the field cannot report the same edit a second
  // time.
  if (ImGui::GetActiveID() == rename_field_imgui_id(frame.pass.tree_id, current)) ImGui::ClearActiveID();
  if (frame.pass.selection != nullptr) frame.pass.selection->select(target);
}

}  // namespace arbolet::hierarchy::detail
