#include "brevik/field.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "brevik/text.hpp"
#include "uikit/context.hpp"

namespace brevik::field {

namespace {

// What arrives instead of a character above U+FFFF.
constexpr ImWchar replacement = 0xFFFD;

// Refuses typed replacement characters; notes a Tab when the field asked for it.
int filter(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) *static_cast<bool*>(data->UserData) = true;
  return data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter && data->EventChar == replacement ? 1 : 0;
}

}  // namespace

bool editable(std::string_view text) { return !text::holds_wide(text); }

Response text_field(const Field& field) {
  Response response;
  response.read_only = !editable(*field.text);
  ImGui::PushID(static_cast<int>(field.id.value));
  const ImGuiID imgui_id = ImGui::GetID("##field");
  // A field that keeps the focus waits while a button is held: taking it back would
  // take the press from the item under the pointer (a window's close button) too.
  const bool take_back = field.keep_focus && ImGui::GetActiveID() != imgui_id && !ImGui::IsAnyMouseDown();
  if (field.request_focus || take_back) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(field.width >= 0.0f ? field.width : -FLT_MIN);
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackCharFilter;
  if (response.read_only) flags |= ImGuiInputTextFlags_ReadOnly;
  if (field.tab_leaves) flags |= ImGuiInputTextFlags_CallbackCompletion;
  const std::string hint = text::displayable(field.hint);
  bool tab = false;
  response.changed = ImGui::InputTextWithHint("##field", hint.c_str(), field.text, flags, filter, &tab);
  if (tab && ImGui::GetActiveID() == imgui_id) ImGui::ClearActiveID();
  response.lost_focus = ImGui::IsItemDeactivated();
  response.has_focus = ImGui::IsItemActive();
  if (response.read_only && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(read_only_hint).c_str());
  ImGui::PopID();
  return response;
}

void release_on_change(uikit::WidgetId editing) {
  const auto slot = uikit::WidgetId::of("brevik::field::editing");
  auto& memory = uikit::current().memory();
  const uikit::WidgetId* last = memory.get<uikit::WidgetId>(slot);
  const bool changed = last != nullptr && *last != editing;
  memory.set(slot, editing);
  if (!changed) return;
  const ImGuiContext& context = *ImGui::GetCurrentContext();
  if (context.ActiveId != 0 && context.ActiveId == context.InputTextState.ID) ImGui::ClearActiveID();
}

}  // namespace brevik::field
