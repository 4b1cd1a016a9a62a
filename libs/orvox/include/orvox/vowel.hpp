#pragma once
// The vowels of the singing alphabet, in the order that indexes every vowel table.

#include <array>
#include <cstdint>
#include <expected>

#include "orvox/parse_phoneme_error.hpp"

namespace orvox::vowel {

enum class Vowel : std::uint8_t { A, E, I, O, U, Schwa, AUmlaut, OUmlaut, UUmlaut };

inline constexpr std::array<Vowel, 9> all{Vowel::A,     Vowel::E,       Vowel::I,       Vowel::O,      Vowel::U,
                                          Vowel::Schwa, Vowel::AUmlaut, Vowel::OUmlaut, Vowel::UUmlaut};

// The vowel a character names, after full Unicode lower-casing ('Ä' is ä).
std::expected<Vowel, phoneme::ParsePhonemeError> parse(char32_t character);

char32_t symbol(Vowel vowel);

}  // namespace orvox::vowel
