#pragma once
// The time of every tick of a MIDI file, in beats of the one tempo a song holds.
// A file may change its tempo as often as it likes; the song keeps the first
// tempo, and each tick lands on the beat that sounds at the moment the file
// plays it, so no note is heard early or late after a change.

#include <cstdint>
#include <vector>

#include "ostrel/track/midi/smf.hpp"

namespace ostrel::track::midi {

class TempoMap {
 public:
  // `smf` has metrical timing of `ticks_per_beat` (above 0).
  TempoMap(const Smf& smf, float ticks_per_beat);

  // The song's tempo: that of the first tempo event in track order (not the
  // earliest in time), or 120 without one.
  float song_bpm() const { return song_bpm_; }
  // Tempo events of the whole file.
  std::size_t event_count() const { return event_count_; }
  // The tick's place in song beats.
  float beats_at(std::uint32_t tick) const;
  // The song beats from one tick to a later one.
  float beats_between(std::uint32_t start, std::uint32_t end) const;

 private:
  double exact_beats_at(std::uint32_t tick) const;

  // From `tick` on, until the next stretch, a beat of the file lasts
  // `song_beats_per_file_beat` beats of the song.
  struct Stretch {
    std::uint32_t tick = 0;
    double beats = 0.0;
    double song_beats_per_file_beat = 1.0;
  };

  double ticks_per_beat_;
  float song_bpm_;
  std::size_t event_count_ = 0;
  std::vector<Stretch> stretches_;
};

}  // namespace ostrel::track::midi
