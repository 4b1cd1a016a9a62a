#pragma once
// One timed phoneme handed to the singer.

#include <cstdint>

#include "orvox/phoneme.hpp"

namespace orvox::sing {

struct Note {
  float from = 0.0f;     // Hz at the start
  float to = 0.0f;       // Hz at the end
  float seconds = 0.0f;  // duration
  phoneme::Phoneme phoneme = vowel::Vowel::A;
  std::uint8_t short_transition = 0;  // non-zero asks for the short consonant transitions

  bool operator==(const Note&) const = default;
};

}  // namespace orvox::sing
