#pragma once
// The colours the tree draws with, taken from the current theme.

#include <imgui.h>

#include <cstddef>
#include <span>

namespace arbolet::colours {

// Each channel times the factor, rounded, within 0..255.
ImU32 scaled(ImU32 colour, float factor);
// The stripe of the depth when stripes are given, else the theme's row colour.
ImU32 row_colour(std::span<const ImU32> stripes, std::size_t depth);
ImU32 selection();
ImU32 error();
ImU32 weak_text();
bool dark_theme();

}  // namespace arbolet::colours
