#pragma once
// Character positions in UTF-8 text. Positions across the editor are counts of
// characters (Unicode scalar values); bytes appear only where text is spliced.
// A byte that belongs to no well-formed sequence counts as one character, and is
// carried through decoding as a lone surrogate U+DC80..U+DCFF (which well-formed
// text never holds), so that decoding and encoding again keeps every byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune::chars {

std::u32string decode(std::string_view utf8);
std::string encode(std::u32string_view characters);
void append(std::string& utf8, char32_t character);

// A byte that was not part of a well-formed character, as `decode` gives it.
bool is_raw_byte(char32_t character);

// The character that starts at a byte offset and its byte length.
struct CharAt {
  char32_t value;
  std::size_t length;
};
CharAt char_at(std::string_view text, std::size_t byte);

// The byte offset of a character index; the byte length when the index is at or
// past the end.
std::size_t to_byte(std::string_view text, std::size_t index);
// The character index of a byte offset (which should start a character).
std::size_t to_index(std::string_view text, std::size_t byte);
std::size_t count(std::string_view text);

// A character index limited to the text, with its byte offset.
struct Located {
  std::size_t index;
  std::size_t byte;
};
Located locate(std::string_view text, std::size_t index);

// The characters from `first` to `last` (character indexes, limited to the text).
std::string_view slice(std::string_view text, std::size_t first, std::size_t last);

// Bytes that two texts share at their start, and at their end (not overlapping
// what they share at the start); compared a block at a time, as the texts are often
// large and differ in one place.
std::size_t common_prefix(std::string_view a, std::string_view b);
std::size_t common_suffix(std::string_view a, std::string_view b);

}  // namespace kestrune::chars
