/*
 * Translates between characters and phonemes through one symbol table per consonant class, with
 * the vowels handled by their own module. Text is trimmed, decoded one character at a time and
 * handed to Phoneme::parse, which tries the classes in turn; the first character that fits none
 * ends the parse with an error. The way back picks the symbol by the member's number, so parsing
 * and printing depend on the same table order.
 */
#include "orvox/phoneme.hpp"

#include <cstddef>

#include "member_lookup.hpp"
#include "tamsel/overloaded.hpp"
#include "tamsel/unicode.hpp"

namespace orvox::phoneme {
namespace {

// The order must match the enumerators: find_member casts a position to the enum and symbol uses
// the enum value as a position.
constexpr std::array<char32_t, all_sonorants.size()> sonorant_symbols{U'm', U'n', U'l', U'r', U'j', U'q'};
constexpr std::array<char32_t, all_fricatives.size()> fricative_symbols{U's', U'c', U'f', U'x',
                                                                         U'y', U'z', U'w', U'v'};
constexpr std::array<char32_t, all_stops.size()> stop_symbols{U'p', U't', U'k', U'b', U'd', U'g'};
constexpr char32_t aspiration_symbol = U'h';

template <class Member>
std::size_t index_of(Member member) {
  return static_cast<std::size_t>(member);
}

}  // namespace

// Called directly, this accepts 'M' as well as 'm', and an error names the folded character.
std::expected<Sonorant, ParsePhonemeError> parse_sonorant(char32_t character) {
  return detail::find_member<Sonorant>(sonorant_symbols, detail::fold_ascii(character));
}

std::expected<Fricative, ParsePhonemeError> parse_fricative(char32_t character) {
  return detail::find_member<Fricative>(fricative_symbols, detail::fold_ascii(character));
}

std::expected<Stop, ParsePhonemeError> parse_stop(char32_t character) {
  return detail::find_member<Stop>(stop_symbols, detail::fold_ascii(character));
}

char32_t symbol(Sonorant sonorant) { return sonorant_symbols[index_of(sonorant)]; }
char32_t symbol(Fricative fricative) { return fricative_symbols[index_of(fricative)]; }
char32_t symbol(Stop stop) { return stop_symbols[index_of(stop)]; }

std::expected<Phoneme, ParsePhonemeError> Phoneme::parse(char32_t character) {
  const char32_t lower = tamsel::to_lower(character);
  if (lower == aspiration_symbol) return Phoneme(Aspiration{});
  // The consonant tables share no symbol, so their order here does not matter; a symbol added to
  // two of them would go to the class tried first.
  if (auto vowel = vowel::parse(lower)) return Phoneme(*vowel);
  if (auto sonorant = parse_sonorant(lower)) return Phoneme(*sonorant);
  if (auto fricative = parse_fricative(lower)) return Phoneme(*fricative);
  if (auto stop = parse_stop(lower)) return Phoneme(*stop);
  return std::unexpected(ParsePhonemeError{tamsel::encode_utf8(lower)});
}

// Unique only within a class: aspiration and the vowel A both give 0. Aspiration has no
// enumerators to cast, and its exact overload is preferred to the generic one.
std::uint8_t Phoneme::member() const {
  return std::visit(tamsel::Overloaded{[](Aspiration) { return std::uint8_t{0}; },
                                       [](auto member) { return static_cast<std::uint8_t>(member); }},
                    value_);
}

char32_t Phoneme::symbol() const {
  return std::visit(tamsel::Overloaded{[](Aspiration) { return aspiration_symbol; },
                                       [](vowel::Vowel vowel) { return vowel::symbol(vowel); },
                                       [](auto member) { return phoneme::symbol(member); }},
                    value_);
}

std::string Phoneme::to_string() const { return tamsel::encode_utf8(symbol()); }

bool Phoneme::is_nasal() const { return is(Sonorant::M) || is(Sonorant::N) || is(Sonorant::Q); }

bool Phoneme::is_voiceless_stop() const { return is(Stop::P) || is(Stop::T) || is(Stop::K); }

bool Phoneme::is_voiceless_obstruent() const {
  if (is_a<Aspiration>() || is_voiceless_stop()) return true;
  const auto* fricative = std::get_if<Fricative>(&value_);
  // Relies on the voiceless fricatives s c f x y standing before Z in the enum; a new one placed
  // after Z would count as voiced.
  return fricative != nullptr && static_cast<std::uint8_t>(*fricative) < static_cast<std::uint8_t>(Fricative::Z);
}

std::ostream& operator<<(std::ostream& out, const Phoneme& phoneme) { return out << phoneme.to_string(); }

std::expected<std::vector<Phoneme>, ParsePhonemeError> parse_text(std::string_view text) {
  const std::string_view trimmed = tamsel::trim(text);
  std::vector<Phoneme> phonemes;
  // Only the ends were trimmed, so a space inside the text is parsed like any other character.
  // Empty text gives an empty list.
  for (std::size_t offset = 0; offset < trimmed.size();) {
    const auto decoded = tamsel::decode_utf8(trimmed, offset);
    // A byte that cannot be decoded is looked up as the replacement character, which is in none of
    // the consonant tables.
    const char32_t character = decoded ? decoded->value : U'\uFFFD';
    auto phoneme = Phoneme::parse(character);
    if (!phoneme) return std::unexpected(phoneme.error());
    phonemes.push_back(*phoneme);
    // Moves by encoded bytes, not characters: ä takes two.
    offset += decoded ? decoded->length : 1;
  }
  return phonemes;
}

}  // namespace orvox::phoneme
