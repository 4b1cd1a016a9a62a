#pragma once
// What the editor draws around its text area: the layout job (font, colours,
// wrapping, highlighted spans), bracket outlines, the line-number gutter and page
// moves.

#include <imgui.h>

#include "kestrune/galley.hpp"
#include "kestrune/syntax.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrune::draw {

ImU32 class_colour(syntax::Class kind);

// Sections in the default text colour, or the syntax's span colours between them.
LayoutJob layout_job(std::string_view text, const syntax::Syntax* syntax, float wrap_width);

// Outlines the bracket pair at the caret.
void mark_brackets(ImDrawList& list, const TextOutput& output, std::string_view text, std::size_t caret);

// Paints the number of each line's first row, right-aligned at `right_edge`; the
// k-th numbered row shows numbers[k-1] when given, else k.
void mark_line_numbers(ImDrawList& list, const TextOutput& output, float right_edge,
                       const std::vector<std::size_t>* numbers);
// Digits of the shown line count times the width of '0', plus the item spacing.
float gutter_width(std::size_t shown_lines);

// The caret moved by a number of pages (negative upward) of `page_height` points,
// and scrolled into view; none when the text area has no caret.
std::optional<std::size_t> page_move(const TextOutput& output, int pages, float page_height);

// Scrolls the current window so that a screen rectangle is in view (centred when
// asked).
void scroll_into_view(const ImRect& rect, bool centred);

}  // namespace kestrune::draw
