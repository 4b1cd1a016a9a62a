#pragma once
// The UTF-8 byte order mark that some editors put at the start of a text.

#include <string_view>

namespace quillet {

// The text without the byte order marks at its start: a mark is no character of the
// text, and left in it would hide the first line from every reader of lines. A run of
// them goes whole, or the text written back would start with the next one and read
// differently again.
constexpr std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  while (text.starts_with(mark)) text.remove_prefix(mark.size());
  return text;
}

}  // namespace quillet
