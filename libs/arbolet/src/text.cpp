/*
 * Lower-cases UTF-8 text one character at a time.
 */
#include "arbolet/text.hpp"

#include "tamsel/unicode.hpp"

namespace arbolet {

std::string lower_case(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    const auto decoded = tamsel::decode_utf8(text, offset);
    if (!decoded) {
      // A byte that does not decode is copied unchanged, and stepping over just that byte keeps
      // the loop moving.
      lower += text[offset++];
      continue;
    }
    lower += tamsel::encode_utf8(tamsel::to_lower(decoded->value));
    offset += decoded->length;
  }
  return lower;
}

}  // namespace arbolet
