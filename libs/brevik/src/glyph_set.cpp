/*
 * Keeps two sets of characters: those from the ranges given at construction, and those held now,
 * which start out equal. Adding text grows only the held set, and the result says whether anything
 * new came in. The difference between the two sets comes out in ascending order, which is the
 * order as_ranges needs to fold it into zero-terminated pairs.
 */
#include "brevik/glyph_set.hpp"

#include "tamsel/unicode.hpp"

namespace brevik::fonts {

namespace {

constexpr char32_t last_drawable = 0xFFFF;

bool is_control(char32_t character) { return character < 0x20 || (character >= 0x7F && character < 0xA0); }

}  // namespace

GlyphSet::GlyphSet(const ImWchar* built_in) {
  for (const ImWchar* range = built_in; range[0] != 0 && range[1] != 0; range += 2) {
    // Both ends are inclusive. The counter is wider than 16 bits, so a range ending at 0xFFFF
    // still lets the loop finish.
    for (char32_t character = range[0]; character <= range[1]; ++character) built_in_.set(character);
  }
  held_ = built_in_;
}

bool GlyphSet::add(char32_t character) {
  if (character > last_drawable || is_control(character) || held_.test(character)) return false;
  held_.set(character);
  return true;
}

bool GlyphSet::add(std::string_view text) {
  bool grew = false;
  for (std::size_t at = 0; at < text.size();) {
    // Plain ASCII, the bulk of most texts, is built in.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::optional<tamsel::DecodedChar> decoded = tamsel::decode_utf8(text, at);
    if (!decoded) {
      ++at;
      continue;
    }
    // The call stands left of the || so that it still runs once grew is true; the other way round,
    // later characters would be skipped.
    grew = add(decoded->value) || grew;
    at += decoded->length;
  }
  return grew;
}

bool GlyphSet::holds(char32_t character) const { return character <= last_drawable && held_.test(character); }

std::vector<ImWchar> GlyphSet::added() const {
  std::vector<ImWchar> characters;
  for (char32_t character = 0; character <= last_drawable; ++character) {
    if (held_.test(character) && !built_in_.test(character)) characters.push_back(static_cast<ImWchar>(character));
  }
  return characters;
}

std::vector<ImWchar> as_ranges(std::span<const ImWchar> characters) {
  std::vector<ImWchar> ranges;
  for (std::size_t at = 0; at < characters.size();) {
    // Runs of neighbours become one inclusive pair: 65, 66, 67, 70 gives 65, 67, 70, 70 and the
    // closing 0. Empty input gives the 0 alone.
    std::size_t end = at;
    while (end + 1 < characters.size() && characters[end + 1] == characters[end] + 1) ++end;
    ranges.push_back(characters[at]);
    ranges.push_back(characters[end]);
    at = end + 1;
  }
  ranges.push_back(0);
  return ranges;
}

}  // namespace brevik::fonts
