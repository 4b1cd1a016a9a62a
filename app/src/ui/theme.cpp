#include "tavrin/ui/theme.hpp"

#include <imgui.h>

#include "brevik/accent/theme.hpp"

namespace tavrin::ui {

std::expected<void, brevik::fonts::FontError> set_up_theme() {
  brevik::accent::dress(1.0f);
  return brevik::fonts::load(*ImGui::GetIO().Fonts);
}

}  // namespace tavrin::ui
