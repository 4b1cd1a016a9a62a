/*
 * Applies the accent settings, then loads the fonts into ImGui's atlas, which needs a live ImGui
 * context; a font error goes to the caller.
 */
#include "tavrin/ui/theme.hpp"

#include <imgui.h>

#include "brevik/accent/theme.hpp"

namespace tavrin::ui {

std::expected<void, brevik::fonts::FontError> set_up_theme(const brevik::accent::AccentSettings& look) {
  brevik::accent::dress(look.vividness);
  brevik::accent::set_base(look.base);
  return brevik::fonts::load(*ImGui::GetIO().Fonts);
}

}  // namespace tavrin::ui
