#pragma once
// Phrases that repeat inside one MIDI track, lifted out as motifs and placed
// back where they occurred.

#include <cstddef>
#include <string>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"

namespace ostrel::track::midi {

// Tracks with fewer or more notes than these are not searched.
inline constexpr std::size_t fewest_notes_for_motifs = 8;
inline constexpr std::size_t most_notes_for_motifs = 1500;

struct ExtractedMotif {
  // "midi_track{track}_motif{counter}".
  std::string name;
  // Relative to the first occurrence: its first note has start 0 and pitch 0; no sound.
  std::vector<song::Note> notes;
};

struct MotifExtraction {
  // In the order they were found.
  std::vector<ExtractedMotif> motifs;
  // By start.
  std::vector<song::MotifInstance> placements;
};

// Sorts the notes by start and replaces every phrase of 4 to 16 notes of one
// sound that occurs at least twice (same sound, options, pitch and start
// offsets) by a motif and its placements, longest phrases first. `track_number` names the
// motifs. The notes left behind stay in start order.
MotifExtraction extract_motifs(std::vector<song::Note>& notes, std::size_t track_number);

}  // namespace ostrel::track::midi
