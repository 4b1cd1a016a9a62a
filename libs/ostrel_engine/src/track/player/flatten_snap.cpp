// Pulling flattened notes onto the slots of a scale.

#include <cmath>
#include <cstdint>

#include "ostrel/track/player/flatten.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::player::flatten {

float snap_pitch(float pitch, const song::Scale& scale, std::size_t slots_per_period) {
  // Halves round away from zero, 2.5 to 3, and saturating keeps a pitch beyond the integer range
  // from an undefined cast.
  const auto whole = tamsel::saturate_cast<std::int32_t>(std::round(pitch));
  return static_cast<float>(scale.snap(whole, slots_per_period));
}

void snap_note(song::Note& note, const song::Scale& scale, std::size_t slots) {
  float running = note.pitch;
  float previous = snap_pitch(running, scale, slots);
  note.pitch = previous;
  const auto resnap = [&](song::NoteSegment& segment) {
    // The unsnapped pitch is what accumulates, so rounding errors do not. If every whole slot is
    // in the scale, deltas 0.4 and 0.4 from 0 become 0 and 1.
    running += segment.delta;
    const float snapped = snap_pitch(running, scale, slots);
    segment.delta = snapped - previous;
    previous = snapped;
  };
  note.edit_each_segment(resnap);
}

}  // namespace ostrel::track::player::flatten
