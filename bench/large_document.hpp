#pragma once
// The large document the benchmarks of publishing and editing share: three songs
// over forty layers of notes, sounds, motifs, snapshots and subtitles, about 1 MB of
// published text.

#include <expected>
#include <string>

#include "tavrin/edit_song/parse.hpp"

namespace bench {

inline constexpr std::size_t published_bytes = 1'000'000;

// A document of about `target_bytes` of text: three songs over forty layers of notes, sounds,
// motifs, snapshots and subtitles, in the proportions of a large game score.
inline std::string large_document(std::size_t target_bytes) {
  constexpr int layer_count = 40;
  std::string songs = "# Songs\n\n";
  for (const char* name : {"explore", "combat", "boss"}) {
    // Appended piece by piece: sums of string temporaries trip a false overlap
    // warning of the optimiser.
    songs.append("## ").append(name).append("\n@tempo 128\n@param danger 0.5\n@marker 16 loop\n@jump explore\n");
    for (int layer = 0; layer < layer_count; layer += 2) songs.append("@layer layer ").append(std::to_string(layer)).append("\n");
    songs += "\n";
  }
  std::string sounds = "# Sounds\n\n";
  for (int sound = 0; sound < 16; ++sound) {
    sounds.append("## s").append(std::to_string(sound)).append("\nsaw 1\nsine@2 0.3\n@attack 0.01\n@decay 0.2 ease-out\n\n");
  }
  std::string motifs = "# Motifs\n\n";
  for (int motif = 0; motif < 8; ++motif) {
    motifs.append("## motif ").append(std::to_string(motif)).append("\n0 0 1\n1 4 1\n2 7 2\n\n");
  }
  const std::string tail = "# Snapshots\n\n## calm\ndanger 0\n\n## tense\ndanger 1\n\n"
                           "# Subtitles\n\n## explore\n0 Here we go\n16 Again\n";

  std::string layers = "# Layers\n\n";
  const std::size_t fixed = songs.size() + sounds.size() + motifs.size() + tail.size();
  const std::size_t notes_per_layer = 1500;
  for (int layer = 0; layer < layer_count && fixed + layers.size() < target_bytes; ++layer) {
    layers.append("## layer ").append(std::to_string(layer)).append("\n@volume 0.8 @effect lowpass 6000\n");
    for (std::size_t note = 0; note < notes_per_layer && fixed + layers.size() < target_bytes; ++note) {
      layers.append("s").append(std::to_string(note % 16)).append(" ").append(std::to_string(note / 4)).append(".");
      layers.append(std::to_string(note % 4 * 25)).append(" ").append(std::to_string(static_cast<int>(note % 24) - 12));
      layers.append(" 0.25");
      if (note % 3 == 0) layers += " volume 0.7";
      layers += "\n";
    }
    layers += "\n";
  }
  return songs.append(layers).append(sounds).append(motifs).append(tail);
}

// The model of a document whose published text is about 1 MB: the writer's normal
// form is shorter than the generated text, so the text is scaled to it once.
inline std::expected<tavrin::edit_song::Song, tavrin::edit_song::ParseError> one_megabyte_model() {
  auto first = tavrin::edit_song::parse(large_document(published_bytes));
  if (!first) return first;
  const double ratio = static_cast<double>(published_bytes) / static_cast<double>(first->serialize().size());
  return tavrin::edit_song::parse(large_document(static_cast<std::size_t>(ratio * published_bytes)));
}

}  // namespace bench
