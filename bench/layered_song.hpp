#pragma once
// A large song for the benchmarks: `layers` layers of `notes` notes each (one beat
// apart, pitches walking an octave), each layer placing up to `placed` of the
// layers after it as subtracks.

#include <algorithm>
#include <string>

namespace bench {

inline std::string layered_song(int layers, int notes, int placed = 0) {
  std::string song = "# Songs\n\n## big\n@tempo 120\n";
  std::string body = "# Layers\n\n";
  for (int layer = 0; layer < layers; ++layer) {
    const std::string name = "lane" + std::to_string(layer);
    song += "@layer " + name + "\n";
    body += "## " + name + "\n";
    for (int note = 0; note < notes; ++note) {
      body += "beep " + std::to_string(note) + " " + std::to_string(note % 12) + " 0.5\n";
    }
    for (int inner = layer + 1; inner <= std::min(layer + placed, layers - 1); ++inner) {
      body += "subtrack lane" + std::to_string(inner) + " 0\n";
    }
    body += "\n";
  }
  return song + "\n" + body + "# Sounds\n\n## beep\nsine 1\n";
}

// The standard load of the editor's benchmarks: ten minutes at 120 beats a minute,
// 64 layers of a note on every beat (76,800 notes).
inline constexpr int standard_song_layers = 64;
inline constexpr int standard_song_beats = 1200;
inline std::string standard_song() { return layered_song(standard_song_layers, standard_song_beats); }

}  // namespace bench
