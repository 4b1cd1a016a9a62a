#pragma once
// The song a long MIDI file becomes in the editor: the benchmarks' 16-track file of
// eighth notes imported as File > Import MIDI imports it and written as saving writes
// it. At 2,610 bars that is 334,080 notes, about 10.4 MB of text.

#include <optional>
#include <string>

#include "eighth_note_midi.hpp"
#include "ostrel/track/midi/import.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::bench {

inline constexpr int imported_song_bars = 2610;

// The saved text; empty when the file does not import.
inline std::string imported_midi_song(int bars = imported_song_bars) {
  auto converted = ostrel::track::midi::song_from_midi(eighth_note_midi(eighth_note_tracks, bars));
  if (!converted) return {};
  auto model = edit_song::resolve_document(std::move(converted->document), std::nullopt);
  return model ? model->serialize() : std::string();
}

}  // namespace tavrin::bench
