#pragma once
// Rewriting pitches that counted the slots of a short scale-style tuning as
// slots of the full equal grid that the tuning is split into.

#include <optional>
#include <span>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/scale.hpp"

namespace ostrel::track::upgrade {

// What a placement's override with note index i falls back on: the pitch of
// the i-th note in play order and, for a note whose trajectory is a single
// segment, that segment's offset (0 for a flat note).
struct Anchor {
  float pitch = 0.0f;
  std::optional<float> glide;

  bool operator==(const Anchor&) const = default;
};

// The grid slot of a (fractional) degree of the old tuning; between two
// degrees the slot moves linearly.
float map_pitch(const song::GridAndScale& split, float pitch);

// Rewrites the note's pitch and every segment offset; durations and shapes stay.
void remap_note(song::Note& note, const song::GridAndScale& split);

// Rewrites the pitch, glide and pitch-curve fields of a placement's overrides.
// `anchors` are those of the placed notes, none when they are unknown.
void remap_overrides(std::vector<song::NoteOverride>& overrides, std::optional<std::span<const Anchor>> anchors,
                     const song::GridAndScale& split);

// One anchor per note, in play order (by start, equal starts in list order).
std::vector<Anchor> play_order_anchors(std::span<const song::Note> notes);

}  // namespace ostrel::track::upgrade
