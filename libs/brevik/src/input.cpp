/*
 * Answers whether a key was pressed with Ctrl this frame, and whether an area is the active one.
 * For the second it keeps the last press position in the context memory, in one slot shared by all
 * areas, so a press in one takes activity from the others.
 */
#include "brevik/input.hpp"

#include "uikit/context.hpp"

namespace brevik {

namespace {

struct LastPress {
  ImVec2 position;
};

}  // namespace

bool command_pressed(const uikit::FrameInput& input, SDL_Keycode key, bool shift) {
  for (const uikit::KeyEvent& event : input.events()) {
    const uikit::Modifiers& held = event.modifiers;
    // Shift must match exactly, so Ctrl+Shift+S does not answer a query for Ctrl+S.
    if (!event.consumed && event.pressed && event.key == key && held.ctrl && held.shift == shift && !held.alt) {
      return true;
    }
  }
  return false;
}

bool is_active(const Rect& area) {
  const auto slot = uikit::WidgetId::of("brevik::is_active");
  auto& memory = uikit::current().memory();
  const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) &&
                       ImGui::IsMouseHoveringRect(area.min, area.max, false);
  const ImGuiIO& io = ImGui::GetIO();
  bool pressed = false;
  for (int button = 0; button < ImGuiMouseButton_COUNT; ++button) pressed = pressed || io.MouseClicked[button];
  if (hovered && pressed && ImGui::IsMousePosValid()) memory.set(slot, LastPress{io.MousePos});
  const LastPress* last = memory.get<LastPress>(slot);
  // Until a first press is recorded, the hovered area counts as active.
  return last != nullptr ? area.contains(last->position) : hovered;
}

}  // namespace brevik
