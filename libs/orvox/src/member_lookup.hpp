#pragma once
// Finding the member of a phoneme class by its symbol.

#include <algorithm>
#include <array>
#include <cstddef>
#include <expected>

#include "orvox/parse_phoneme_error.hpp"
#include "tamsel/unicode.hpp"

namespace orvox::phoneme::detail {

// The member whose symbol is `folded` (the character as the class folds it), or the
// error naming that folded character.
template <class Member, std::size_t count>
std::expected<Member, ParsePhonemeError> find_member(const std::array<char32_t, count>& symbols, char32_t folded) {
  const auto* found = std::ranges::find(symbols, folded);
  if (found == symbols.end()) return std::unexpected(ParsePhonemeError{tamsel::encode_utf8(folded)});
  return static_cast<Member>(found - symbols.begin());
}

// Folds only the ASCII letters A to Z, as the consonant classes read their symbols.
constexpr char32_t fold_ascii(char32_t character) {
  return character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character;
}

}  // namespace orvox::phoneme::detail
