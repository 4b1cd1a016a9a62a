/*
 * Words the refusal of a character that names no phoneme; the symbols listed here must be kept in
 * step with the parser's tables.
 */
#include "orvox/parse_phoneme_error.hpp"

namespace orvox::phoneme {

std::string ParsePhonemeError::message() const {
  return "unknown phoneme '" + character +
         "' (vowels a e i o u @ \u00E4 \u00F6 \u00FC, sonorants m n l r j q, fricatives s c f x y + voiced z w v, "
         "stops p t k b d g, aspiration h)";
}

std::ostream& operator<<(std::ostream& out, const ParsePhonemeError& error) { return out << error.message(); }

}  // namespace orvox::phoneme
