#include "brevik/confirm.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>
#include <utility>

#include "brevik/labels.hpp"
#include "brevik/window.hpp"

namespace brevik::confirm {

namespace {

constexpr double arming_seconds = 0.5;
constexpr float gap = 4.0f;

struct Opened {
  double since = 0.0;
  std::uint64_t pass = 0;
};

uikit::WidgetId unsaved_id() { return uikit::WidgetId::of("brevik::unsaved"); }
uikit::WidgetId conflict_id() { return uikit::WidgetId::of("brevik::conflict"); }
uikit::WidgetId remember_id() { return unsaved_id().with("remember"); }

// A press of the key this frame with no modifier held; the press stays in the list
// for other handlers.
bool plain_press(const uikit::FrameInput& input, SDL_Keycode key) {
  for (const uikit::KeyEvent& event : input.events()) {
    if (event.pressed && event.key == key && !event.modifiers.any()) return true;
  }
  return false;
}

bool any_press(const uikit::FrameInput& input, SDL_Keycode key) {
  for (const uikit::KeyEvent& event : input.events()) {
    if (event.pressed && event.key == key) return true;
  }
  return false;
}

bool button(std::string_view label, bool enabled, std::string_view hint = {}) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button(std::string(label).c_str());
  if (!hint.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", std::string(hint).c_str());
  }
  ImGui::EndDisabled();
  return clicked;
}

constexpr ImGuiWindowFlags fixed_window =
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize;

std::string window_name(std::string_view title, std::string_view id) {
  return std::string(title) + "###" + std::string(id);
}

}  // namespace

bool ready(uikit::Context& context, uikit::WidgetId dialog) {
  const uikit::WidgetId slot = dialog.with("opened");
  const double now = ImGui::GetTime();
  const auto pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
  const Opened* record = context.memory().get<Opened>(slot);
  const double since = record != nullptr && pass <= record->pass + 1 ? record->since : now;
  context.memory().set(slot, Opened{since, pass});
  if (now - since < arming_seconds) {
    if (ImGui::GetActiveID() != 0) ImGui::ClearActiveID();
    window::commands(context).repaint = true;
    return false;
  }
  return true;
}

std::optional<UnsavedChoice> asked(uikit::Context& context, std::string_view message, std::optional<Option> option) {
  std::optional<UnsavedChoice> answer;
  const bool armed = ready(context, unsaved_id());
  const bool focused = ImGui::GetActiveID() != 0;
  const uikit::FrameInput& input = context.input();
  if (any_press(input, SDLK_ESCAPE)) answer = UnsavedChoice::Cancel;
  if (armed && !focused) {
    if (plain_press(input, SDLK_s)) answer = UnsavedChoice::Save;
    if (plain_press(input, SDLK_d)) answer = UnsavedChoice::Discard;
  }
  const labels::Labels texts = labels::labels();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (ImGui::Begin(window_name(texts.unsaved_title, "brevik::unsaved").c_str(), nullptr, fixed_window)) {
    ImGui::TextUnformatted(message.data(), message.data() + message.size());
    if (option && option->flag != nullptr) {
      ImGui::Dummy(ImVec2(0, gap));
      bool shown = *option->flag;
      if (const bool* remembered = context.memory().get<bool>(remember_id())) shown = *remembered;
      if (ImGui::Checkbox(std::string(option->label).c_str(), &shown)) context.memory().set(remember_id(), shown);
    }
    ImGui::Dummy(ImVec2(0, gap));
    if (button(texts.cancel_key, true)) answer = UnsavedChoice::Cancel;
    ImGui::SameLine();
    if (button(texts.save_key, armed)) answer = UnsavedChoice::Save;
    ImGui::SameLine();
    if (button(texts.discard_key, armed)) answer = UnsavedChoice::Discard;
  }
  ImGui::End();
  if (option && option->flag != nullptr && answer && answer != UnsavedChoice::Cancel) {
    if (const bool* remembered = context.memory().get<bool>(remember_id())) *option->flag = *remembered;
  }
  if (answer) context.memory().remove<bool>(remember_id());
  return answer;
}

std::optional<UnsavedChoice> confirm_unsaved(uikit::Context& context, std::string_view message) {
  return asked(context, message, std::nullopt);
}

std::optional<UnsavedChoice> confirm_unsaved_with_option(uikit::Context& context, std::string_view message,
                                                         std::string_view option_label, bool& flag) {
  return asked(context, message, Option{option_label, &flag});
}

float conflict_bar_height() {
  // Its title bar, two lines of text, the gap and the row of buttons.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float title = ImGui::GetFontSize() + 2.0f * style.FramePadding.y;
  return title + 2.0f * style.WindowPadding.y + 2.0f * ImGui::GetTextLineHeight() + gap + ImGui::GetFrameHeight() +
         3.0f * style.ItemSpacing.y;
}

std::optional<ConflictChoice> resolve_conflict(uikit::Context& context, std::string_view name, bool merge_possible,
                                               ImVec2 top_left, float width) {
  std::optional<ConflictChoice> answer;
  const bool armed = ready(context, conflict_id());
  const bool focused = ImGui::GetActiveID() != 0;
  const uikit::FrameInput& input = context.input();
  if (armed && !focused) {
    if (plain_press(input, SDLK_r)) answer = ConflictChoice::Reload;
    if (plain_press(input, SDLK_o)) answer = ConflictChoice::Overwrite;
    if (merge_possible && plain_press(input, SDLK_m)) answer = ConflictChoice::Merge;
  }
  const labels::Labels texts = labels::labels();
  ImGui::SetNextWindowPos(top_left, ImGuiCond_Always);
  ImGui::SetNextWindowSize({width, conflict_bar_height()}, ImGuiCond_Always);
  constexpr ImGuiWindowFlags bar =
      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar;
  if (ImGui::Begin(window_name(texts.conflict_title, "brevik::conflict").c_str(), nullptr, bar)) {
    const std::string first_line = std::string(name) + " " + std::string(texts.conflict_message);
    ImGui::TextUnformatted(first_line.c_str());
    ImGui::TextUnformatted(std::string(texts.conflict_question).c_str());
    ImGui::Dummy(ImVec2(0, gap));
    if (button(texts.reload_from_disk, armed, texts.reload_from_disk_hint)) answer = ConflictChoice::Reload;
    ImGui::SameLine();
    if (button(texts.overwrite, armed, texts.overwrite_hint)) answer = ConflictChoice::Overwrite;
    if (merge_possible) {
      ImGui::SameLine();
      if (button(texts.merge, armed, texts.merge_hint)) answer = ConflictChoice::Merge;
    }
  }
  ImGui::End();
  return answer;
}

}  // namespace brevik::confirm
