/*
 * Converts between vowels and their characters through one table, ignoring case when parsing.
 */
#include "orvox/vowel.hpp"

#include <cstddef>

#include "member_lookup.hpp"
#include "tamsel/unicode.hpp"

namespace orvox::vowel {
namespace {

// Kept in the order of the enumerators, because symbol() uses a vowel's value as the index.
constexpr std::array<char32_t, all.size()> symbols{U'a', U'e', U'i', U'o', U'u', U'@', U'\u00E4', U'\u00F6', U'\u00FC'};

}  // namespace

std::expected<Vowel, phoneme::ParsePhonemeError> parse(char32_t character) {
  return phoneme::detail::find_member<Vowel>(symbols, tamsel::to_lower(character));
}

char32_t symbol(Vowel vowel) { return symbols[static_cast<std::size_t>(vowel)]; }

}  // namespace orvox::vowel
