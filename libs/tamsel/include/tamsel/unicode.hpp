#pragma once
// The one place that knows about UTF-8 and Unicode white space.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// True for the characters with the Unicode White_Space property.
bool is_white_space(char32_t character);

struct DecodedChar {
  char32_t value;
  std::size_t length;  // bytes taken from the text
};

// Decodes the character that starts at `offset`; none for a malformed or
// truncated sequence, an overlong form, a surrogate or a value past U+10FFFF.
std::optional<DecodedChar> decode_utf8(std::string_view text, std::size_t offset);

bool is_valid_utf8(std::string_view text);

// The text with each byte of a malformed sequence replaced by U+FFFD, for showing
// names (file paths) that need not be UTF-8.
std::string to_valid_utf8(std::string_view text);

// Characters in the text; each byte of a malformed sequence counts as one.
std::size_t count_chars(std::string_view text);

// True for the white space of ASCII: tab, line feed, vertical tab, form feed,
// carriage return and space.
constexpr bool is_ascii_white_space(unsigned char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

namespace detail {

// The trims below of a text whose first or last byte lies beyond ASCII.
std::string_view trim_start_from_unicode(std::string_view text);
std::string_view trim_end_from_unicode(std::string_view text);

}  // namespace detail

// Removes Unicode white space from one or both ends. Malformed bytes are never white
// space. Inline, as every line read is trimmed more than once: the ASCII white space
// around nearly all lines is taken off here, and only a byte beyond ASCII at an end
// is looked at further.
inline std::string_view trim_start(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_ascii_white_space(static_cast<unsigned char>(text[start]))) ++start;
  text.remove_prefix(start);
  if (!text.empty() && static_cast<unsigned char>(text.front()) >= 0x80) return detail::trim_start_from_unicode(text);
  return text;
}
inline std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && is_ascii_white_space(static_cast<unsigned char>(text[end - 1]))) --end;
  text.remove_suffix(text.size() - end);
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80) return detail::trim_end_from_unicode(text);
  return text;
}
inline std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

// True when the text is empty after trimming.
inline bool is_blank(std::string_view text) { return trim_start(text).empty(); }

// The runs of characters between Unicode white space, in order.
std::vector<std::string_view> split_white_space(std::string_view text);

// The UTF-8 bytes of one character; a surrogate or a value past U+10FFFF gives U+FFFD.
std::string encode_utf8(char32_t character);

// The first character of the character's full Unicode lower-case mapping (the
// character itself when it has none): 'Ä' gives 'ä', U+0130 gives 'i'.
char32_t to_lower(char32_t character);

}  // namespace tamsel
