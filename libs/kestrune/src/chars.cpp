#include "kestrune/chars.hpp"

#include "tamsel/unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kestrune::chars {

namespace {

constexpr char32_t raw_byte_base = 0xDC00;

bool is_ascii_block(std::string_view text, std::size_t offset) {
  std::uint64_t block = 0;
  std::memcpy(&block, text.data() + offset, sizeof block);
  return (block & 0x8080808080808080ULL) == 0;
}

// Walks characters from `byte` while `index` < `limit_index` and the byte offset is
// below `limit_byte`; eight ASCII bytes at a time where it can.
void walk(std::string_view text, std::size_t& byte, std::size_t& index, std::size_t limit_index,
          std::size_t limit_byte) {
  limit_byte = std::min(limit_byte, text.size());
  while (byte < limit_byte && index < limit_index) {
    if (limit_byte - byte >= 8 && limit_index - index >= 8 && is_ascii_block(text, byte)) {
      byte += 8;
      index += 8;
      continue;
    }
    byte += char_at(text, byte).length;
    ++index;
  }
}

}  // namespace

bool is_raw_byte(char32_t character) { return character >= raw_byte_base + 0x80 && character <= raw_byte_base + 0xFF; }

CharAt char_at(std::string_view text, std::size_t byte) {
  const auto first = static_cast<unsigned char>(text[byte]);
  if (first < 0x80) return {first, 1};
  if (const auto decoded = tamsel::decode_utf8(text, byte)) return {decoded->value, decoded->length};
  return {raw_byte_base + first, 1};
}

std::u32string decode(std::string_view utf8) {
  std::u32string characters;
  characters.reserve(utf8.size());
  for (std::size_t byte = 0; byte < utf8.size();) {
    const CharAt c = char_at(utf8, byte);
    characters.push_back(c.value);
    byte += c.length;
  }
  return characters;
}

void append(std::string& utf8, char32_t character) {
  if (character < 0x80) utf8.push_back(static_cast<char>(character));
  else if (is_raw_byte(character)) utf8.push_back(static_cast<char>(character - raw_byte_base));
  else utf8 += tamsel::encode_utf8(character);
}

std::string encode(std::u32string_view characters) {
  std::string utf8;
  utf8.reserve(characters.size());
  for (const char32_t c : characters) append(utf8, c);
  return utf8;
}

std::size_t to_byte(std::string_view text, std::size_t index) {
  std::size_t byte = 0;
  std::size_t walked = 0;
  walk(text, byte, walked, index, text.size());
  return byte;
}

std::size_t to_index(std::string_view text, std::size_t byte) {
  std::size_t offset = 0;
  std::size_t index = 0;
  walk(text, offset, index, static_cast<std::size_t>(-1), byte);
  return index;
}

std::size_t count(std::string_view text) { return to_index(text, text.size()); }

Located locate(std::string_view text, std::size_t index) {
  Located located{0, 0};
  walk(text, located.byte, located.index, index, text.size());
  return located;
}

std::string_view slice(std::string_view text, std::size_t first, std::size_t last) {
  const std::size_t from = to_byte(text, first);
  std::size_t to = from;
  std::size_t walked = first;
  walk(text, to, walked, std::max(first, last), text.size());
  return text.substr(from, to - from);
}

namespace {

constexpr std::size_t compared_block = 4096;

}  // namespace

std::size_t common_prefix(std::string_view a, std::string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t same = 0;
  while (same + compared_block <= shorter && a.compare(same, compared_block, b, same, compared_block) == 0) {
    same += compared_block;
  }
  while (same < shorter && a[same] == b[same]) ++same;
  return same;
}

std::size_t common_suffix(std::string_view a, std::string_view b) {
  const std::size_t prefix = common_prefix(a, b);
  a.remove_prefix(prefix);
  b.remove_prefix(prefix);
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t same = 0;
  while (same + compared_block <= shorter &&
         a.compare(a.size() - same - compared_block, compared_block, b, b.size() - same - compared_block,
                   compared_block) == 0) {
    same += compared_block;
  }
  while (same < shorter && a[a.size() - 1 - same] == b[b.size() - 1 - same]) ++same;
  return same;
}

}  // namespace kestrune::chars
