#pragma once
// One finished MIDI note turned into a `Note` in beats, with its bank sound,
// volume and pitch bends.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/track/midi/tempo_map.hpp"
#include "tamsel/text_pool.hpp"

namespace ostrel::track::midi {

// A pitch bend of a channel: when it came and how far it bends, in semitones.
struct BendPoint {
  std::uint32_t tick = 0;
  float semitones = 0.0f;

  bool operator==(const BendPoint&) const = default;
};

// A note from its note on to its release, in ticks.
struct HeldSpan {
  std::uint8_t channel = 0;
  std::uint8_t key = 0;
  std::uint8_t velocity = 0;
  std::uint32_t start_tick = 0;
  std::uint32_t end_tick = 0;
};

// What the channel and track are when the note is finished.
struct NoteContext {
  const TempoMap& time;
  std::uint8_t program = 0;
  const std::optional<std::string>& track_name;
  std::span<const BendPoint> bends;
  // The track's notes share one copy of each sound's name.
  tamsel::TextPool& sounds;
};

// The note in beats of the song's tempo. Drum-channel notes get their drum sound, pitch 0 and a
// quarter beat; other notes a sound from the track name or the program, the
// key's pitch (key 69 is 0), at least a sixteenth of a beat, and the bends
// that fall inside them.
song::Note build_note(const HeldSpan& span, const NoteContext& context);

// The bends from the note's start up to (not including) its end as curve
// points over the note's length; none when no bend falls inside it.
std::vector<song::WavePoint> apply_pitch_bend(const HeldSpan& span, std::span<const BendPoint> bends);

}  // namespace ostrel::track::midi
