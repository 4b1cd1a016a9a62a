#include "ostrel/track/upgrade/pinning.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ostrel/song/scale.hpp"
#include "ostrel/track/upgrade/pitch_remap.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::track::upgrade {
namespace {

// Floored division by a positive divisor: the period a slot number falls in
// and its slot within that period.
struct Place {
  std::int64_t period;
  std::int64_t slot;
};

Place place_in_period(std::int64_t value, std::int64_t divisor) {
  const std::int64_t period = value / divisor - (value % divisor < 0 ? 1 : 0);
  return {period, value - period * divisor};
}

// Pitches beyond this are not pinned: far outside any playable range, and
// their slot arithmetic would leave 64 bits.
constexpr float pinnable_limit = 1.0e9f;

std::optional<std::int64_t> whole_number(float value) {
  if (!(std::fabs(value) <= pinnable_limit) || std::floor(value) != value) return std::nullopt;
  return tamsel::saturate_cast<std::int64_t>(value);
}

std::optional<std::int64_t> index_of(std::span<const std::size_t> slots, std::int64_t slot) {
  const auto found = std::ranges::find(slots, static_cast<std::size_t>(slot));
  if (found == slots.end()) return std::nullopt;
  return found - slots.begin();
}

// Degrees of one slot list and slots of another, both on a grid of n per period.
struct DegreeMap {
  std::span<const std::size_t> source;
  std::span<const std::size_t> target;
  std::int64_t n;
  std::int64_t shift;  // target degrees added by the placement's transposition

  // The pinned slot of a whole source pitch; none when it is off the source slots.
  std::optional<std::int64_t> pinned(std::int64_t pitch) const {
    const auto place = place_in_period(pitch, n);
    const auto index = index_of(source, place.slot);
    if (!index) return std::nullopt;
    const std::int64_t degree = place.period * static_cast<std::int64_t>(source.size()) + *index + shift;
    const auto target_place = place_in_period(degree, static_cast<std::int64_t>(target.size()));
    return static_cast<std::int64_t>(target[static_cast<std::size_t>(target_place.slot)]) + target_place.period * n;
  }
};

struct PinnedNote {
  std::uint64_t index;
  std::int64_t pitch;       // P, the source pitch
  std::int64_t pinned;      // the slot it lands on, the transposition included
  std::optional<std::int64_t> glide_target;         // P + g
  std::optional<std::int64_t> pinned_glide_target;  // the slot that lands on
};

}  // namespace

bool Pinning::pin(std::span<const std::size_t> source_slots, PlacementPitches placement,
                  std::optional<song::TrimRange> range, std::span<const song::Note> notes) const {
  if (placement.tuning && *placement.tuning != tuning) return false;
  const auto x = whole_number(placement.transpose);
  if (!x || slots.empty()) return false;
  const auto n = static_cast<std::int64_t>(std::clamp<std::size_t>(slots_per_period, 1, INT32_MAX));
  const auto k = static_cast<std::int64_t>(slots.size());
  const auto place = place_in_period(*x, n);
  const auto offset_index = index_of(slots, place.slot);
  if (!offset_index) return false;
  const DegreeMap map{source_slots, slots, n, place.period * k + *offset_index};

  const std::vector<Anchor> anchors = play_order_anchors(notes);
  bool fully_pinnable = true;
  std::vector<PinnedNote> pinned_notes;
  for (std::uint64_t j = 0; j < anchors.size(); ++j) {
    const song::NoteOverride* change = song::find_override(placement.overrides, j);
    const bool overridden = change && (change->pitch || change->glide);
    const float p = overridden && change->pitch ? *change->pitch : anchors[j].pitch;
    const float g = overridden && change->glide ? *change->glide : anchors[j].glide.value_or(0.0f);
    const auto pitch = whole_number(p);
    const auto pinned = pitch ? map.pinned(*pitch) : std::nullopt;
    if (!pinned) {
      fully_pinnable = false;
      continue;
    }
    if (range && !range->contains(j)) continue;
    PinnedNote note{j, *pitch, *pinned, std::nullopt, std::nullopt};
    if (const auto glide = whole_number(g); glide && *glide != 0) {
      note.glide_target = *pitch + *glide;
      note.pinned_glide_target = map.pinned(*note.glide_target);
      if (!note.pinned_glide_target) {
        fully_pinnable = false;
        note.glide_target.reset();
      }
    }
    pinned_notes.push_back(note);
  }

  const song::Scale scale{slots};
  const auto snapped = [&](std::int64_t pitch) {
    return static_cast<std::int64_t>(scale.snap(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                                    pitch, INT32_MIN, INT32_MAX)),
                                                static_cast<std::size_t>(n)));
  };
  const bool snapping =
      fully_pinnable && std::ranges::any_of(pinned_notes, [&](const PinnedNote& note) {
        return note.pitch + *x != note.pinned && snapped(note.pitch + *x) == note.pinned;
      });
  if (snapping) placement.tuning = tuning;

  const auto played = [&](std::int64_t pitch) { return snapping ? snapped(pitch) : pitch; };
  bool wrote = false;
  for (const PinnedNote& note : pinned_notes) {
    const bool pitch_off = played(note.pitch + *x) != note.pinned;
    const bool glide_off = note.glide_target && played(*note.glide_target + *x) != *note.pinned_glide_target;
    if (!pitch_off && !glide_off) continue;
    auto found = std::ranges::find(placement.overrides, note.index, &song::NoteOverride::index);
    if (found == placement.overrides.end()) {
      song::NoteOverride added;
      added.index = note.index;
      placement.overrides.push_back(std::move(added));
      found = std::prev(placement.overrides.end());
    }
    found->pitch = static_cast<float>(note.pinned - *x);
    if (note.glide_target) found->glide = static_cast<float>(*note.pinned_glide_target - note.pinned);
    wrote = true;
  }
  // Overrides only move when one was written, so a placement left alone stays as it was.
  if (wrote) std::ranges::stable_sort(placement.overrides, {}, &song::NoteOverride::index);
  return snapping || wrote;
}

}  // namespace ostrel::track::upgrade
