#pragma once
// A Standard MIDI File turned into a new track document: one song, a layer
// per track that holds notes, bank sounds for its instruments, repeated
// phrases as motifs, the first tempo (every note still at the time the file
// plays it) and the bar of the first time signature.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "ostrel/track/midi/import_error.hpp"
#include "ostrel/track/multisong/sections.hpp"

namespace ostrel::track::midi {

struct MidiImport {
  // Not resolved; its only preamble line imports "std:instruments".
  multisong::TrackDocument document;
  // The one song's name, "song".
  std::string entry_song;
  std::vector<std::string> warnings;
};

std::expected<MidiImport, MidiImportError> song_from_midi(std::span<const std::uint8_t> bytes);

}  // namespace ostrel::track::midi
