#pragma once
// The look the editor starts with: DejaVu Sans and DejaVu Sans Mono in the text
// styles of the shell, and the shell's styles of both bases at the saved vividness,
// the saved base installed. Called once after the window exists and before the first frame
// (the font atlas is built on the first frame); the Settings menu changes the look
// later.

#include "brevik/accent/theme.hpp"
#include "brevik/fonts.hpp"

#include <expected>

namespace tavrin::ui {

// The styles are installed in any case; a font that cannot be read leaves the
// toolkit's own font in use and is reported.
std::expected<void, brevik::fonts::FontError> set_up_theme(const brevik::accent::AccentSettings& look);

}  // namespace tavrin::ui
