#include <cmath>
#include <limits>

#include "ostrel/track/player/resample.hpp"

namespace ostrel::track::player::resample {
namespace {

bool holds(const song::SampleZone& zone, float pitch) { return zone.low <= pitch && pitch <= zone.high; }

// How far the pitch lies outside the zone's range, from the nearer edge; NaN when
// the pitch or the edge it would be measured from is not a number.
float distance(const song::SampleZone& zone, float pitch) {
  if (pitch < zone.low) return zone.low - pitch;
  if (pitch > zone.high) return pitch - zone.high;
  return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

const song::SampleZone* select_zone(std::span<const song::SampleZone> zones, float pitch) {
  for (const song::SampleZone& zone : zones) {
    if (holds(zone, pitch)) return &zone;
  }
  // A range or pitch that is not a number has no distance; such zones lose to any
  // zone that has one, and the first zone stands when none has.
  const song::SampleZone* nearest = zones.empty() ? nullptr : &zones.front();
  float best = std::numeric_limits<float>::quiet_NaN();
  for (const song::SampleZone& zone : zones) {
    const float d = distance(zone, pitch);
    if (!std::isnan(d) && (std::isnan(best) || d < best)) {
      nearest = &zone;
      best = d;
    }
  }
  return nearest;
}

}  // namespace ostrel::track::player::resample
