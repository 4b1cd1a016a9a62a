#pragma once
// Text as the shell shows it. This Dear ImGui build holds 16-bit characters only, so
// a character above U+FFFF can be neither drawn from the font atlas nor edited.

#include <cstddef>
#include <string>
#include <string_view>

namespace brevik::text {

// The character every unshowable one is drawn as: a white square.
inline constexpr std::string_view unshowable = "\u25A1";

// True when the text holds a character above U+FFFF (an emoji, for instance).
bool holds_wide(std::string_view text);

// The text ready for the font atlas: malformed bytes and characters above U+FFFF
// become the white square; everything else is kept byte for byte.
std::string displayable(std::string_view text);

// Every character lower-cased (the first character of its full lower-case mapping).
std::string lower(std::string_view text);

// The first `count` characters (Unicode scalar values, malformed bytes one each).
std::string_view first_chars(std::string_view text, std::size_t count);

// "{label} ({keys})", the hover text of a command with its shortcut.
std::string with_keys(std::string_view label, std::string_view keys);

}  // namespace brevik::text
