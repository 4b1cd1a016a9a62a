/*
 * Works out which pitches belong to a scale that repeats every period. Floor division splits a
 * pitch or degree into whole periods and a place within one, so numbers below zero follow the same
 * pattern as those above. Snapping and degree lookup then add the periods back in 64 bits and
 * clamp the sum.
 */
#include "ostrel/song/scale.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace ostrel::song {
namespace {

constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

// A count used as a divisor: at least 1, at most the largest int32.
std::int64_t period_of(std::size_t count) {
  return count == 0 ? 1 : static_cast<std::int64_t>(std::min<std::size_t>(count, int32_max));
}

std::int64_t limited(std::size_t slot) { return static_cast<std::int64_t>(std::min<std::size_t>(slot, int32_max)); }

struct FloorDivision {
  std::int64_t whole;
  std::int64_t rest;  // 0 <= rest < divisor
};

FloorDivision floor_divide(std::int64_t value, std::int64_t divisor) {
  std::int64_t whole = value / divisor;
  // Division truncates towards zero: -1 by 12 gives 0 rest -1, which becomes -1 rest 11.
  if (value % divisor < 0) --whole;
  return {whole, value - whole * divisor};
}

// Results are computed in 64 bits and held within int32 at the extremes.
std::int32_t saturate_int32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), int32_max));
}

}  // namespace

bool Scale::contains(std::int32_t slot, std::size_t slots_per_period) const {
  if (slots.empty()) return true;
  const auto place = floor_divide(slot, period_of(slots_per_period));
  return std::ranges::any_of(slots, [&](std::size_t s) { return limited(s) == place.rest; });
}

std::int32_t Scale::snap(std::int32_t pitch, std::size_t slots_per_period) const {
  if (slots.empty()) return pitch;
  const std::int64_t n = period_of(slots_per_period);
  const auto place = floor_divide(pitch, n);
  std::int64_t best = 0;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  for (const std::size_t slot : slots) {
    const std::int64_t t = limited(slot);
    // The nearest slot may lie in a neighbouring period: with slots 0 and 4 of 12, place 11 snaps
    // up to 12, not down to 4.
    for (const std::int64_t candidate : {t, t - n, t + n}) {
      const std::int64_t distance = std::llabs(place.rest - candidate);
      // A tie goes to the lower candidate, whatever the order of the slots.
      if (distance < best_distance || (distance == best_distance && candidate < best)) {
        best = candidate;
        best_distance = distance;
      }
    }
  }
  return saturate_int32(place.whole * n + best);
}

std::int32_t GridAndScale::pitch(std::int32_t degree) const {
  // With slots 0, 4, 7 on a grid of 12, degree -1 is period -1, place 2: 7 - 12 = -5. Without
  // slots, each degree moves one whole grid period.
  const auto place = floor_divide(degree, period_of(slots.size()));
  const auto j = static_cast<std::size_t>(place.rest);
  const std::int64_t slot = j < slots.size() ? limited(slots[j]) : 0;
  const std::int64_t grid_slots = period_of(grid.ratios.size());
  return saturate_int32(slot + place.whole * grid_slots);
}

}  // namespace ostrel::song
