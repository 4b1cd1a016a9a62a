/*
 * Helpers that walk UTF-8 text by character rather than by byte. One shared walker decodes the
 * text and hands each callback the character and its bytes; the callbacks then test, replace,
 * lower or count. Malformed bytes do not stop the walk.
 */
#include "brevik/text.hpp"

#include <optional>

#include "tamsel/unicode.hpp"

namespace brevik::text {

namespace {

// Calls `visit(character or none, bytes)` for each character; a malformed byte
// comes as none with a length of one.
template <typename Visit>
void for_each_char(std::string_view text, Visit visit) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto decoded = tamsel::decode_utf8(text, offset);
    // A failed decode still moves on by one byte, otherwise the loop would never end.
    const std::size_t length = decoded ? decoded->length : 1;
    visit(decoded ? std::optional<char32_t>(decoded->value) : std::nullopt, text.substr(offset, length));
    offset += length;
  }
}

constexpr char32_t widest_held = 0xFFFF;

}  // namespace

bool holds_wide(std::string_view text) {
  bool wide = false;
  for_each_char(text, [&](std::optional<char32_t> character, std::string_view) {
    wide = wide || (character && *character > widest_held);
  });
  return wide;
}

std::string displayable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for_each_char(text, [&](std::optional<char32_t> character, std::string_view bytes) {
    if (character && *character <= widest_held) {
      shown += bytes;
    } else {
      // Each malformed byte gets its own mark, so three in a row give three marks, while a valid
      // character above the limit gives one.
      shown += unshowable;
    }
  });
  return shown;
}

std::string lower(std::string_view text) {
  std::string lowered;
  lowered.reserve(text.size());
  for_each_char(text, [&](std::optional<char32_t> character, std::string_view bytes) {
    if (character) {
      // The lowered character may take a different number of bytes, so offsets into the original
      // need not fit the result.
      lowered += tamsel::encode_utf8(tamsel::to_lower(*character));
    } else {
      lowered += bytes;
    }
  });
  return lowered;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  std::size_t taken = 0;
  for_each_char(text, [&](std::optional<char32_t>, std::string_view bytes) {
    // A malformed byte counts as one character. The end moves by whole characters, so the view
    // returned never cuts through one; it points into the caller's text.
    if (taken < count) {
      end += bytes.size();
      ++taken;
    }
  });
  return text.substr(0, end);
}

std::string with_keys(std::string_view label, std::string_view keys) {
  return std::string(label) + " (" + std::string(keys) + ")";
}

}  // namespace brevik::text
