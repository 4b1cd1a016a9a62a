#include "typed.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "uikit/context.hpp"

namespace brevik::controls::detail {

namespace {

// The text of a box while the user edits it, and the text it started from.
struct EditedText {
  std::string text;
  std::string initial;
};

// A control in typing mode; the box is given a few frames to take the focus and the
// mode ends if it never does, so a control cannot stay stuck as a text box.
struct Typing {
  bool focused = false;
  int frames_waiting = 0;
};

constexpr int focus_frames = 3;

bool escape_pressed() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false); }

uikit::WidgetMemory& memory() { return uikit::current().memory(); }

}  // namespace

double fitted(double value, Kind kind) {
  if (kind.whole) value = std::round(value);
  value = std::clamp(value, kind.lowest, kind.highest);
  return kind.single ? static_cast<double>(static_cast<float>(value)) : value;
}

void apply_typed(double& value, std::optional<double> typed, const Range& range, Kind kind, Edit& edit) {
  if (!typed) return;
  const double taken = fitted(range.clamp(*typed), kind);
  if (taken == value) return;
  value = taken;
  edit.changed = true;
}

TextOutcome number_text(uikit::WidgetId id, std::string_view idle_text, float width, bool take_focus) {
  EditedText* edited = memory().get<EditedText>(id);
  std::string text = edited != nullptr ? edited->text : std::string(idle_text);
  ImGui::PushID(static_cast<int>(id.value));
  if (take_focus) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(width);
  // The whole number is selected when the box opens, so typing replaces it.
  ImGui::InputText("##number", &text, ImGuiInputTextFlags_AutoSelectAll);
  TextOutcome outcome;
  outcome.editing = ImGui::IsItemActive();
  const bool lost_focus = ImGui::IsItemDeactivated();
  ImGui::PopID();
  if (edited != nullptr) {
    edited->text = text;
  } else if (outcome.editing) {
    edited = &memory().get_or_insert(id, EditedText{text, std::string(idle_text)});
  }
  if (!lost_focus) return outcome;
  outcome.ended = true;
  const std::string initial = edited != nullptr ? edited->initial : std::string(idle_text);
  if (!escape_pressed() && text != initial) outcome.number = parse_typed(text);
  memory().remove<EditedText>(id);
  return outcome;
}

// Ctrl counts on the press, before the press moves the value.
bool wants_typing(const widgets::Response& response) {
  const ImGuiIO& io = ImGui::GetIO();
  return response.double_clicked || (response.held && io.KeyCtrl && io.MouseClicked[ImGuiMouseButton_Left]);
}

void start_typing(uikit::WidgetId id) { memory().set(id, Typing{}); }

std::optional<Edit> typed_edit(uikit::WidgetId id, double& value, float width, const Range& range, Kind kind) {
  Typing* typing = memory().get<Typing>(id);
  if (typing == nullptr) return std::nullopt;
  const std::string exact = kind.single ? exact_text(static_cast<float>(value)) : exact_text(value);
  const TextOutcome outcome = number_text(id.with("typed"), exact, width, !typing->focused);
  typing->focused = typing->focused || outcome.editing;
  Edit edit{.active = true};
  const bool gave_up = !typing->focused && ++typing->frames_waiting > focus_frames;
  if (outcome.ended || gave_up || (typing->focused && !outcome.editing)) {
    memory().remove<Typing>(id);
    edit.active = false;
    edit.ended = true;
  }
  apply_typed(value, outcome.number, range, kind, edit);
  return edit;
}

float item_width(float wanted) { return wanted > 0.0f ? wanted : ImGui::CalcItemWidth(); }

}  // namespace brevik::controls::detail
