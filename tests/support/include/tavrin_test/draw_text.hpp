#pragma once
// Finding a text in a frame's draw lists: each visible character is a quad whose
// texture coordinates are its glyph's in the font atlas, so a label shows up as a run
// of such quads. Tests find the widgets they click by the texts they show.

#include <imgui.h>

#include "tavrin_test/headless_gui.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tavrin::test {

// The box around the `occurrence`-th drawing of the text (counted from 0, in draw
// order font by font); none when it is not drawn that often. Spaces are not drawn and
// not matched. With a font, only drawings in that font count.
std::optional<Rect> find_text(const ImDrawData& data, std::string_view text, std::size_t occurrence = 0,
                              const ImFont* font = nullptr);

// How many times the text is drawn (in the font, when one is given).
std::size_t count_text(const ImDrawData& data, std::string_view text, const ImFont* font = nullptr);

// The first drawing of the text right of a drawing of `row`, on the same line.
std::optional<Rect> find_in_row(const ImDrawData& data, std::string_view row, std::string_view text);

}  // namespace tavrin::test
