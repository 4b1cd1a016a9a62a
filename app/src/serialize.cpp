/*
 * Tells whether a new note would collide with one of the same sound and nearly the same pitch in a
 * layer.
 */
#include "tavrin/serialize.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin::serialize {

bool track_overlaps(const ostrel::track::multisong::Layer& layer, std::string_view sound, float pitch, float start,
                    float duration, std::span<const std::size_t> ignored) {
  for (std::size_t index = 0; index < layer.notes.size(); ++index) {
    if (std::ranges::find(ignored, index) != ignored.end()) continue;
    const ostrel::song::Note& note = layer.notes[index];
    if (note.sound != sound || !(std::fabs(note.pitch - pitch) < 0.5f)) continue;
    // Touching notes do not overlap: one from 1 to 2 leaves room for a start at 2.
    if (note.start < start + duration && note.start + note.duration() > start) return true;
  }
  return false;
}

}  // namespace tavrin::serialize
