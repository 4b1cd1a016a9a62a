#pragma once
// The characters a font atlas is to hold: the ranges built in, for the shell's own
// labels and symbols, and every other character seen in a text the program shows
// (names, subtitles, file names, typed text). Building glyphs only for those keeps the
// atlas small and quick to build where whole scripts would take thousands of glyphs.

#include <imgui.h>

#include <bitset>
#include <span>
#include <string_view>
#include <vector>

namespace brevik::fonts {

class GlyphSet {
 public:
  // `built_in` is a zero-ended list of inclusive ranges.
  explicit GlyphSet(const ImWchar* built_in);

  // Adds the characters of the UTF-8 text. The toolkit draws no character past U+FFFF
  // and no control character, so those are left out, as are malformed bytes. True when
  // a character was new.
  bool add(std::string_view text);
  bool add(char32_t character);

  bool holds(char32_t character) const;

  // The characters added beyond the built-in ranges, in ascending order.
  std::vector<ImWchar> added() const;

 private:
  std::bitset<0x10000> built_in_;
  std::bitset<0x10000> held_;
};

// Consecutive characters (ascending) as a zero-ended list of inclusive ranges, the
// form a font atlas takes.
std::vector<ImWchar> as_ranges(std::span<const ImWchar> characters);

}  // namespace brevik::fonts
