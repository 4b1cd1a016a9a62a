#pragma once
// The program's own fonts (DejaVu Sans and Sans Mono, with its glyph ranges) in the
// headless atlas, for the tests that look at which glyphs a frame draws. Call before
// the first frame.

#include <imgui.h>

#include "brevik/fonts.hpp"

namespace tavrin::test {

inline bool load_program_fonts() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  if (!brevik::fonts::load(atlas).has_value()) return false;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  return true;
}

}  // namespace tavrin::test
