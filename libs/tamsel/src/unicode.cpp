/*
 * The walks over a text here rest on `decode_utf8`, which takes one whole character or refuses it.
 * Repairing and counting step on by its length, or by one byte where it refuses, while validation
 * stops there. Trimming and splitting use it to find white space that starts or ends at a
 * position. Offsets are in bytes, and the views returned point into the input, so they last only
 * as long as its bytes do.
 */
#include "tamsel/unicode.hpp"

#include <cstdint>
#include <cstring>

namespace tamsel {

bool is_white_space(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // The range stops short of U+200B, the zero width space, which lacks the property.
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::optional<DecodedChar> decode_utf8(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return DecodedChar{lead, 1};

  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // The high bits of the lead byte give the length and its low bits the first part of the value;
  // `minimum` is the smallest value that needs that length. A continuation byte (80 to BF) or a
  // byte from F8 up fits no case.
  if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; minimum = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; minimum = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; minimum = 0x10000; }
  else return std::nullopt;

  // With this many bytes left, the loop below cannot read past the end.
  if (text.size() - offset < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, and so is overlong; F4 90 80 80
  // decodes to 0x110000, one past the last code point.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return DecodedChar{value, length};
}

namespace {

// Where the run of ASCII bytes that starts at the offset ends, eight bytes at a time.
std::size_t skip_ascii(std::string_view text, std::size_t offset) {
  constexpr std::uint64_t high_bits = 0x8080808080808080u;
  while (text.size() - offset >= sizeof(std::uint64_t)) {
    std::uint64_t eight = 0;
    // Copied out, as the address need not be aligned for a 64-bit read.
    std::memcpy(&eight, text.data() + offset, sizeof eight);
    // One of the eight is beyond ASCII; the byte loop below finds which, whatever the byte order.
    if ((eight & high_bits) != 0) break;
    offset += sizeof eight;
  }
  while (offset < text.size() && static_cast<unsigned char>(text[offset]) < 0x80) ++offset;
  return offset;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  // Song texts are nearly all ASCII, and a large one is checked on every publish.
  for (std::size_t i = skip_ascii(text, 0); i < text.size(); i = skip_ascii(text, i)) {
    const auto decoded = decode_utf8(text, i);
    if (!decoded) return false;
    i += decoded->length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string valid;
  // Enough for a valid text; a replaced byte grows to three, so a malformed one may need more.
  valid.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8(text, i);
    // Only one byte is passed after a failure, so a good character right behind is kept: E2 82 41
    // gives two replacements and then `A`.
    const std::size_t length = decoded ? decoded->length : 1;
    if (decoded) valid.append(text.substr(i, length));
    else valid.append(replacement);
    i += length;
  }
  return valid;
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto decoded = decode_utf8(text, i);
    i += decoded ? decoded->length : 1;
  }
  return count;
}

namespace {

// Length of the white-space character that starts the text at `offset`, or 0.
// A byte inside a multi-byte character never starts one, so callers may step
// over any other character byte by byte.
std::size_t white_space_at(std::string_view text, std::size_t offset) {
  // `offset` must lie below the size; both callers check that in their loops.
  const auto lead = static_cast<unsigned char>(text[offset]);
  if (lead < 0x80) return is_ascii_white_space(lead) ? 1 : 0;
  const auto decoded = decode_utf8(text, offset);
  return decoded && is_white_space(decoded->value) ? decoded->length : 0;
}

// Length of the white-space character that ends the text at `end`, or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) {
  if (end == 0) return 0;
  const auto last = static_cast<unsigned char>(text[end - 1]);
  if (last < 0x80) return is_ascii_white_space(last) ? 1 : 0;
  // A character's start is not known from its end, so each length is tried. For U+3000 (E3 80 80),
  // length 2 starts on a continuation byte and fails, and length 3 takes all three bytes.
  for (std::size_t length = 2; length <= 4 && length <= end; ++length) {
    const auto decoded = decode_utf8(text, end - length);
    // A decode that takes fewer bytes is a character that ends before `end`, not the one looked
    // for.
    if (decoded && decoded->length == length) return is_white_space(decoded->value) ? length : 0;
  }
  return 0;
}

}  // namespace

namespace detail {

std::string_view trim_start_from_unicode(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    // Finds ASCII white space as well, since a space may follow a wide one.
    const std::size_t length = white_space_at(text, start);
    if (length == 0) break;
    start += length;
  }
  return text.substr(start);
}

// Ends on a length of 0, which also comes once nothing is left of the text.
std::string_view trim_end_from_unicode(std::string_view text) {
  std::size_t end = text.size();
  while (const std::size_t length = white_space_before(text, end)) end -= length;
  return text.substr(0, end);
}

}  // namespace detail

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  // npos stands for no open word; a run of several spaces therefore adds no empty ones.
  std::size_t word_start = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t space = white_space_at(text, i);
    if (space == 0) {
      if (word_start == std::string_view::npos) word_start = i;
      ++i;
      continue;
    }
    if (word_start != std::string_view::npos) {
      words.push_back(text.substr(word_start, i - word_start));
      word_start = std::string_view::npos;
    }
    i += space;
  }
  // A word that reaches the end has no white space behind it to close it.
  if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
  return words;
}

}  // namespace tamsel
