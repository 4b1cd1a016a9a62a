#pragma once
// Labels, and hover texts on items that take no press: a label, a drag value, a
// combo box; and labels that wrap to the panel. A label's own colour is made to read
// on the panel in either look (brevik::widgets::readable_text).

#include <imgui.h>

#include "brevik/fonts.hpp"

#include <optional>
#include <string_view>

namespace tavrin::ui::widgets {

// The hover text of the item drawn last, shown while it is hovered.
void last_item_hover(std::string_view hover);

// A label in one of the shell's text styles (in the colour given, else the theme's),
// painted without switching the toolkit's font.
void styled_label(std::string_view text, brevik::fonts::TextStyle style, std::optional<ImU32> colour = std::nullopt);

// A label (in the colour given, else the theme's) with its hover text.
void hover_label(std::string_view text, std::string_view hover, std::optional<ImU32> colour = std::nullopt);

// A label (in the colour given, else the theme's) that goes on in the next line where
// a row of the window ends: a notice a narrow panel shows whole.
void wrapped_label(std::string_view text, std::optional<ImU32> colour = std::nullopt);

}  // namespace tavrin::ui::widgets
