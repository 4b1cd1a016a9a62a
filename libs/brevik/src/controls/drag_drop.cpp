/*
 * Carries one dragged payload from its source to a drop target through a single slot in the
 * context's memory. The source stores it with offer, targets look at it with current, and
 * take_released moves it out when the left button comes up over them. As the slot is shared, a new
 * offer replaces the payload before it.
 */
#include "brevik/controls/drag_drop.hpp"

#include <imgui.h>

#include "brevik/controls/disabled.hpp"
#include "brevik/text.hpp"
#include "uikit/context.hpp"

namespace brevik::controls::drag_drop {

namespace {

const uikit::WidgetId slot = uikit::WidgetId::of("brevik::drag_drop::payload");

bool any_button_held_or_released() {
  const ImGuiIO& io = ImGui::GetIO();
  for (int button = 0; button < ImGuiMouseButton_COUNT; ++button) {
    if (io.MouseDown[button] || io.MouseReleased[button]) return true;
  }
  return false;
}

}  // namespace

const Payload* current() {
  auto& memory = uikit::current().memory();
  // The release frame still carries the payload for the targets to take.
  if (!any_button_held_or_released()) memory.remove<Payload>(slot);
  return memory.get<Payload>(slot);
}

void offer(Payload payload) { uikit::current().memory().set(slot, std::move(payload)); }

std::optional<Payload> take_released(const Rect& area, uikit::WidgetId type) {
  auto& memory = uikit::current().memory();
  const Payload* payload = memory.get<Payload>(slot);
  const ImGuiIO& io = ImGui::GetIO();
  const bool released_here = io.MouseReleased[ImGuiMouseButton_Left] && area.contains(io.MousePos);
  // A failed test leaves the payload in the slot, so another target can still take it in this
  // frame; a successful take empties the slot, so overlapping targets never both receive it. The
  // hover flag is needed because the item the drag began on may still be active, which would
  // otherwise block the hover.
  if (payload == nullptr || payload->type != type || !released_here || disabled() ||
      !ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
    return std::nullopt;
  }
  std::optional<Payload> taken = std::move(*memory.get<Payload>(slot));
  memory.remove<Payload>(slot);
  return taken;
}

void show_dragged() {
  // Reading through current drops a payload whose buttons are already up, so no tooltip outlives
  // its drag.
  const Payload* payload = current();
  if (payload == nullptr || payload->label.empty()) return;
  ImGui::BeginTooltip();
  const std::string shown = text::displayable(payload->label);
  ImGui::TextUnformatted(shown.c_str());
  ImGui::EndTooltip();
}

}  // namespace brevik::controls::drag_drop
