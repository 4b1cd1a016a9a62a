#pragma once
// Songs of one layer that sings for `beats` beats at 120 beats a minute, for the
// benchmarks: phrases of notes of a beat each, syllables joined within a phrase.

#include <string>

namespace bench {

// The phrase after phrase `n` starts `rest_beats` after its last note.
template <class NotesOfPhrase>
std::string sung_song(int beats, NotesOfPhrase notes_of_phrase, int rest_beats) {
  std::string layer = "# Layers\n\n## sung\n";
  for (int beat = 0, phrase = 0; beat < beats; beat += rest_beats, ++phrase) {
    const int notes = notes_of_phrase(phrase);
    for (int i = 0; i < notes && beat < beats; ++i, ++beat) {
      layer += "alto " + std::to_string(beat) + " " + std::to_string(beat * 3 % 7) + " 1 \"" +
               (i == 0 ? "la" : i % 2 == 0 ? "'la" : "'mi") + "\"\n";
    }
  }
  return "# Songs\n\n## sung\n@tempo 120\n@layer sung\n\n" + layer + "\n# Sounds\n\n## alto\n@voice female\n";
}

// An hour of singing in phrases of one to twelve notes, a beat apart.
inline std::string hour_of_short_phrases() {
  return sung_song(7200, [](int phrase) { return 1 + phrase * 5 % 12; }, 1);
}

// An hour of singing in phrases of almost ten minutes, the longest the singer
// sings, back to back, after ten seconds of short ones.
inline std::string hour_of_longest_phrases() {
  return sung_song(7200, [](int phrase) { return phrase < 10 ? 2 : 1190; }, 0);
}

}  // namespace bench
