/*
 * Carries pitches through a split tuning: a pitch in degrees goes in, the pitch the split gives
 * for that degree comes out. Offsets stored relative to a pitch can't be mapped alone, so each is
 * rebuilt as the difference of two mapped absolute pitches. play_order_anchors copies the pitches
 * that overrides are measured from, so it has to run before remap_note changes those notes.
 */
#include "ostrel/track/upgrade/pitch_remap.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "ostrel/song/total_order.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::upgrade {

float map_pitch(const song::GridAndScale& split, float pitch) {
  const float whole = std::floor(pitch);
  const auto degree = tamsel::saturate_cast<std::int32_t>(whole);
  const auto slot = static_cast<float>(split.pitch(degree));
  if (pitch == whole) return slot;
  // A degree at the top of the range has no next degree; the fraction then rises by nothing.
  const auto next = degree == std::numeric_limits<std::int32_t>::max() ? slot
                                                                        : static_cast<float>(split.pitch(degree + 1));
  // With degree 2 at 4 and degree 3 at 5, pitch 2.5 gives 4 + 0.5 * 1 = 4.5. Because degree comes
  // from floor, the fraction is positive below zero too: -0.5 lies halfway from degree -1 to
  // degree 0.
  return std::fma(pitch - static_cast<float>(degree), next - slot, slot);
}

void remap_note(song::Note& note, const song::GridAndScale& split) {
  float position = note.pitch;
  float mapped = map_pitch(split, position);
  note.pitch = mapped;
  // Relies on the segments being visited in order: position runs along the old pitches and mapped
  // along the new ones. With degrees 0 to 3 at 0, 2, 4 and 5, a delta of 1 becomes 2 from degree 0
  // but 1 from degree 2.
  const auto remap_segment = [&](song::NoteSegment& segment) {
    position += segment.delta;
    const float next = map_pitch(split, position);
    segment.delta = next - mapped;
    mapped = next;
  };
  note.edit_each_segment(remap_segment);
}

namespace {

void remap_override(song::NoteOverride& change, const Anchor* anchor, const song::GridAndScale& split) {
  float v = 0.0f;
  if (change.pitch) {
    v = *change.pitch;
    change.pitch = map_pitch(split, v);
  } else if (anchor) {
    v = anchor->pitch;
  } else {
    // With neither its own pitch nor an anchor there is no base to measure glide or curve from, so
    // the override stays as it was.
    return;
  }
  const float centre = map_pitch(split, v);
  if (change.glide) {
    change.glide = map_pitch(split, v + *change.glide) - centre;
  } else if (!change.pitch_curve && anchor && anchor->glide && *anchor->glide != 0.0f && v != anchor->pitch) {
    // A note moved to another pitch keeps its glide's interval in old degrees.
    change.glide = map_pitch(split, v + *anchor->glide) - centre;
  }
  if (change.pitch_curve) {
    for (song::WavePoint& point : *change.pitch_curve) point.y = map_pitch(split, v + point.y) - centre;
  }
}

}  // namespace

void remap_overrides(std::vector<song::NoteOverride>& overrides, std::optional<std::span<const Anchor>> anchors,
                     const song::GridAndScale& split) {
  for (song::NoteOverride& change : overrides) {
    const Anchor* anchor = anchors && change.index < anchors->size() ? &(*anchors)[change.index] : nullptr;
    remap_override(change, anchor, split);
  }
}

std::vector<Anchor> play_order_anchors(std::span<const song::Note> notes) {
  std::vector<std::size_t> order(notes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Override indexes count notes in play order, not stored order: starts 2, 0, 1 give the order 1,
  // 2, 0.
  song::stable_sort_by_total_order(order, [&](std::size_t index) { return notes[index].start; });
  std::vector<Anchor> anchors;
  anchors.reserve(notes.size());
  for (const std::size_t index : order) {
    const song::Note& note = notes[index];
    Anchor anchor{note.pitch, std::nullopt};
    // A note with inner segments leaves glide unset, so remap_override has no glide to carry over
    // from it.
    if (note.segments().empty()) anchor.glide = note.last_segment.delta;
    anchors.push_back(anchor);
  }
  return anchors;
}

}  // namespace ostrel::track::upgrade
