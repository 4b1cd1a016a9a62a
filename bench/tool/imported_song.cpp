// Writes the song the open benchmarks open, for timing the program itself on it:
// `imported_song FILE [BARS]`.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../imported_midi_song.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: imported_song FILE [BARS]\n");
    return 2;
  }
  const int bars = argc == 3 ? std::atoi(argv[2]) : tavrin::bench::imported_song_bars;
  if (bars < 1) {
    std::fprintf(stderr, "imported_song: BARS must be positive\n");
    return 2;
  }
  const std::string text = tavrin::bench::imported_midi_song(bars);
  if (text.empty()) {
    std::fprintf(stderr, "imported_song: the MIDI file did not import\n");
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  return out ? 0 : 1;
}
