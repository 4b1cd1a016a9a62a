#pragma once
// The UTF-8 byte order mark that some editors put at the start of a text.

#include <string_view>

namespace quillet {

// The text without a byte order mark at its start: the mark is no character of the
// text, and left in it would hide the first line from every reader of lines.
constexpr std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (text.starts_with(mark)) text.remove_prefix(mark.size());
  return text;
}

}  // namespace quillet
