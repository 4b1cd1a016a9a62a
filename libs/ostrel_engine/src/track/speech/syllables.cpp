/*
 * Cuts text into words at white space and words into syllables at apostrophes, marking which
 * syllables open a word: "hel'lo you" gives hel (true), lo (false), you (true).
 */
#include "ostrel/track/speech.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::speech {

std::vector<Syllable> syllables_of(std::string_view text) {
  std::vector<Syllable> syllables;
  for (const std::string_view word : tamsel::split_white_space(text)) {
    bool first = true;
    std::size_t begin = 0;
    while (begin <= word.size()) {
      const std::size_t apostrophe = std::min(word.find('\'', begin), word.size());
      const std::string_view piece = word.substr(begin, apostrophe - begin);
      if (!piece.empty()) syllables.push_back({std::string(piece), first});
      // Cleared after an empty piece as well, so "'lo" yields a syllable that does not start a
      // word.
      first = false;
      begin = apostrophe + 1;
    }
  }
  return syllables;
}

}  // namespace ostrel::track::speech
