#pragma once
// The symbols of the top bar and of the transport's buttons drawn as small vector
// shapes. Some of them lie above U+FFFF (folders, the floppy disk, the microphone)
// and cannot be in this build's font atlas; the others are missing from DejaVu Sans,
// so every such symbol is painted the same way.

#include "brevik/rect.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace brevik::icons {

enum class Icon { Folder, Open, Tabs, View, Search, Settings, Save, Undo, Redo, Close, Hide, Pause, Record, Microphone };

// The icon drawn for a glyph text ("💾" is Save), none for other texts.
std::optional<Icon> of_glyph(std::string_view glyph);

// The icon a label starts with ("⏸ Pause" starts with Pause) and the length in bytes
// of its glyph; none when the label starts with any other character.
struct Leading {
  Icon icon;
  std::size_t bytes;
};
std::optional<Leading> leading_icon(std::string_view label);

// Paints the icon centred in the square that fits the rectangle.
void paint(ImDrawList& list, const Rect& rect, Icon icon, ImU32 colour);

// Paints a glyph text: its icon when it has one, else the text itself (characters the
// atlas cannot hold drawn as white squares), centred in the rectangle.
void paint_glyph(ImDrawList& list, const Rect& rect, std::string_view glyph, ImU32 colour);

}  // namespace brevik::icons
