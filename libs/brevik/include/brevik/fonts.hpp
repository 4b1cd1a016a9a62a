#pragma once
// The shell's text styles in DejaVu Sans and DejaVu Sans Mono from the installed
// fonts, with glyph ranges for the dashes, arrows and symbols the editor shows.

#include <imgui.h>

#include <expected>
#include <string>

namespace brevik::fonts {

enum class TextStyle { Body, Heading, Button, Small, Monospace, Italic };

inline constexpr const char* sans_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* italic_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
inline constexpr const char* mono_path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class FontError {
 public:
  explicit FontError(std::string path) : path_(std::move(path)) {}
  std::string message() const { return "Cannot read the font " + path_; }

 private:
  std::string path_;
};

// The character ranges put into the atlas (a zero-ended list of pairs).
const ImWchar* glyph_ranges();

// Adds the text styles to the atlas and keeps them for `font`; the body style becomes
// the default font. Call before the atlas is built. On failure nothing is kept and the
// toolkit's own font stays.
std::expected<void, FontError> load(ImFontAtlas& atlas);

// The font of a text style; the toolkit's current font when none was loaded.
ImFont* font(TextStyle style);

}  // namespace brevik::fonts
