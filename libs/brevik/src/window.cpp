/*
 * Passes window requests through the UI context's memory, where each kind has a slot under a fixed
 * id. Callers write into one shared Commands value through commands(), and take_commands() hands
 * it over and empties the slot. Quitting reads the close request and answers it with either a
 * cancel or permission to close.
 */
#include "brevik/window.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace brevik::window {

namespace {

uikit::WidgetId request_slot() { return uikit::WidgetId::of("brevik::close_requested"); }
uikit::WidgetId commands_slot() { return uikit::WidgetId::of("brevik::window_commands"); }
uikit::WidgetId title_slot() { return uikit::WidgetId::of("brevik::window_title"); }

}  // namespace

void set_close_requested(uikit::Context& context, bool requested) {
  context.memory().set(request_slot(), requested);
}

bool close_requested(uikit::Context& context) {
  const bool* requested = context.memory().get<bool>(request_slot());
  return requested != nullptr && *requested;
}

Commands& commands(uikit::Context& context) { return context.memory().get_or_insert(commands_slot(), Commands{}); }

// The copy comes first because commands() returns a reference into the memory that remove() then
// clears.
Commands take_commands(uikit::Context& context) {
  Commands taken = commands(context);
  context.memory().remove<Commands>(commands_slot());
  return taken;
}

bool Quitting::caught(uikit::Context& context, bool unsaved) {
  if (allowed_ || !close_requested(context)) {
    return false;
  }
  if (unsaved) {
    commands(context).cancel_close = true;
    return true;
  }
  allowed_ = true;
  return false;
}

void Quitting::go(uikit::Context& context) {
  allowed_ = true;
  commands(context).close = true;
}

// The last title has its own slot, so it outlasts take_commands() and an unchanged title issues no
// command.
void window_title(uikit::Context& context, std::string_view title) {
  const std::string* last = context.memory().get<std::string>(title_slot());
  if (last != nullptr && *last == title) {
    return;
  }
  context.memory().set(title_slot(), std::string(title));
  commands(context).title = std::string(title);
}

// ImGui keeps a window hidden while it measures it, so such a window needs one more frame to
// appear.
bool shows_next_frame() {
  for (const ImGuiWindow* shown : GImGui->Windows) {
    if (!shown->Active) continue;
    if (shown->HiddenFramesCanSkipItems > 0 || shown->HiddenFramesCannotSkipItems > 0 || shown->HiddenFramesForRenderOnly > 0) {
      return true;
    }
  }
  return false;
}

}  // namespace brevik::window
