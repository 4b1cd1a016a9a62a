/*
 * Gathers the phonemes of each class into one list, so that a test can check a property over the
 * whole alphabet.
 */
#pragma once
// Every phoneme of the alphabet, in table order.

#include <vector>

#include "orvox/phoneme.hpp"

namespace orvox::testing {

inline std::vector<phoneme::Phoneme> all_phonemes() {
  std::vector<phoneme::Phoneme> all;
  for (vowel::Vowel v : vowel::all) all.emplace_back(v);
  for (phoneme::Sonorant s : phoneme::all_sonorants) all.emplace_back(s);
  for (phoneme::Fricative f : phoneme::all_fricatives) all.emplace_back(f);
  for (phoneme::Stop s : phoneme::all_stops) all.emplace_back(s);
  // Aspiration is a single phoneme without a list to loop over.
  all.emplace_back(phoneme::Aspiration{});
  return all;
}

}  // namespace orvox::testing
