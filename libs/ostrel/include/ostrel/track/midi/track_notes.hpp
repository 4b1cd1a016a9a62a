#pragma once
// The notes of one MIDI track: note ons matched with their releases, the
// sustain pedal holding released notes, programs and pitch bends as they stand
// when each note is finished, and the track's name.

#include <optional>
#include <string>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/track/midi/smf.hpp"
#include "ostrel/track/midi/tempo_map.hpp"

namespace ostrel::track::midi {

struct TrackNotes {
  // The first non-empty track or instrument name, trimmed.
  std::optional<std::string> name;
  // In the order they were finished.
  std::vector<song::Note> notes;
};

// Each release of a key ends the earliest strike of it still held, so notes that
// overlap on one key all survive; notes never released are dropped; notes still
// sustained at the end end with the track. Times are song beats of `time`.
TrackNotes read_track_notes(const Track& track, const TempoMap& time);

}  // namespace ostrel::track::midi
