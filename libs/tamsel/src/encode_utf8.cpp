/*
 * Turns one code point into its one to four UTF-8 bytes, the inverse of `decode_utf8` for every
 * value that is a character.
 */
#include "tamsel/unicode.hpp"

namespace tamsel {

std::string encode_utf8(char32_t character) {
  if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) character = 0xFFFD;
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (character < 0x80) return std::string(1, byte(character));
  if (character < 0x800) return {byte(0xC0 | (character >> 6)), byte(0x80 | (character & 0x3F))};
  if (character < 0x10000) {
    // U+20AC gives E2 82 AC: its top 4 bits, then 6, then 6.
    return {byte(0xE0 | (character >> 12)), byte(0x80 | ((character >> 6) & 0x3F)), byte(0x80 | (character & 0x3F))};
  }
  return {byte(0xF0 | (character >> 18)), byte(0x80 | ((character >> 12) & 0x3F)),
          byte(0x80 | ((character >> 6) & 0x3F)), byte(0x80 | (character & 0x3F))};
}

}  // namespace tamsel
