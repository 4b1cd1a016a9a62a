#pragma once
// Cutting one sung syllable into timed phonemes.

#include <expected>
#include <string_view>
#include <vector>

#include "orvox/parse_phoneme_error.hpp"
#include "orvox/sing/note.hpp"

namespace orvox::sing {

// The vowels (or, without vowels, the sonorants) share what the fixed consonant
// lengths leave of the duration; when nothing is left every phoneme is scaled from
// its nominal length. The pitch glides linearly from `start_frequency` to
// `end_frequency` over the whole syllable.
std::expected<std::vector<Note>, phoneme::ParsePhonemeError> syllable(std::string_view text, float start_frequency,
                                                                      float end_frequency, float seconds);

}  // namespace orvox::sing
