/*
 * Draws a labelled text field whose unfinished name lives in the toolkit's memory under `id`
 * between frames, and returns a name in the frame where the field loses the focus and Enter was
 * pressed.
 */
#include "tavrin/ui/widgets/rename_field.hpp"

#include <imgui.h>

#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::widgets {

bool enter_pressed() {
  auto& input = uikit::current().input();
  return input.consume(SDLK_RETURN, nullptr) || input.consume(SDLK_KP_ENTER, nullptr);
}

std::optional<std::string> rename_field(std::string_view label, uikit::WidgetId id, std::string_view current_name) {
  auto& memory = uikit::current().memory();
  const std::string* stored = memory.get<std::string>(id);
  std::string buffer = stored != nullptr ? *stored : std::string(current_name);
  brevik::widgets::label(label);
  ImGui::SameLine();
  const brevik::field::Response response =
      brevik::field::text_field({.id = id, .text = &buffer, .tab_leaves = true});
  if (response.changed) memory.set(id, buffer);
  if (!response.lost_focus) return std::nullopt;
  memory.remove<std::string>(id);
  // Leaving the field in another way gives no name, and the draft is already dropped above, so the
  // next edit starts from `current_name`.
  if (!enter_pressed()) return std::nullopt;
  return buffer;
}

}  // namespace tavrin::ui::widgets
