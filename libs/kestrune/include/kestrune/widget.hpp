#pragma once
// Marks the editor paints over its text area: the search match and the extra carets.

#include <imgui.h>

#include "kestrune/galley.hpp"

#include <cstddef>
#include <vector>

namespace kestrune::widget {

// The selection's half-strength fill with an outline, from a to b; scrolled into
// view, centred, when asked.
void mark_match(ImDrawList& list, const draw::TextOutput& output, std::size_t a, std::size_t b, bool scroll);
// A thin line at each position, in the text cursor's stroke, without blinking.
void mark_carets(ImDrawList& list, const draw::TextOutput& output, const std::vector<std::size_t>& positions);

// The match fill: each channel of the selection colour halved, rounding up.
ImU32 match_fill();
ImU32 match_stroke();

}  // namespace kestrune::widget
