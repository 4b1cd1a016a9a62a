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

// Removes Unicode white space from one or both ends. Malformed bytes are never white space.
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);

// True when the text is empty after trimming.
bool is_blank(std::string_view text);

// The runs of characters between Unicode white space, in order.
std::vector<std::string_view> split_white_space(std::string_view text);

// The UTF-8 bytes of one character; a surrogate or a value past U+10FFFF gives U+FFFD.
std::string encode_utf8(char32_t character);

// The first character of the character's full Unicode lower-case mapping (the
// character itself when it has none): 'Ä' gives 'ä', U+0130 gives 'i'.
char32_t to_lower(char32_t character);

}  // namespace tamsel
