#pragma once
// The shell's text styles in DejaVu Sans and DejaVu Sans Mono from the installed
// fonts, with glyph ranges for the dashes, arrows and symbols the editor shows, and
// the glyphs of every other character a shown text holds: from DejaVu Sans where the
// style's own face lacks them, else from Droid Sans Fallback, which covers the
// Chinese, Japanese and Korean scripts. An atlas of whole scripts would take tens of
// thousands of glyphs and long to build at every start; this one grows as texts
// bring new characters.

#include <imgui.h>

#include <expected>
#include <string>
#include <string_view>

namespace brevik::fonts {

enum class TextStyle { Body, Heading, Button, Small, Monospace, Italic };

inline constexpr const char* sans_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* italic_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
inline constexpr const char* mono_path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// Without it the characters no DejaVu face has are drawn as the replacement box.
inline constexpr const char* fallback_path = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class FontError {
 public:
  explicit FontError(std::string path) : path_(std::move(path)) {}
  std::string message() const { return "Cannot read the font " + path_; }

 private:
  std::string path_;
};

// The character ranges built in (a zero-ended list of pairs).
const ImWchar* glyph_ranges();

// Adds the text styles to the atlas and keeps them for `font`; the body style becomes
// the default font. Call before the atlas is built. On failure nothing is kept and the
// toolkit's own font stays.
std::expected<void, FontError> load(ImFontAtlas& atlas);

// Notes the characters of a text the program shows (UTF-8), before or after `load`.
void sight(std::string_view text);
void sight(char32_t character);

// True once a character the atlas lacks was noted since the fonts were last built.
bool rebuild_due();

// Puts the glyphs of every character noted into the fonts `load` added, which stay the
// same objects. Call between frames; the atlas is then built anew and its texture is
// the caller's to renew.
void rebuild(ImFontAtlas& atlas);

// The font of a text style; the toolkit's current font when none was loaded.
ImFont* font(TextStyle style);

}  // namespace brevik::fonts
