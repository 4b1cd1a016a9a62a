/*
 * Brings bpm, ramp and span into a range that tempo arithmetic can divide by.
 */
#include "ostrel/song/playable_tempo.hpp"

#include <cmath>

namespace ostrel::song {
namespace {

constexpr float min_bpm = 1.0f;
constexpr float min_ramp = 0.001f;
// A ramp divides by its span.
constexpr float min_span = 1.1920929e-7f;

}  // namespace

float playable_bpm(float bpm) { return std::isfinite(bpm) ? std::fmax(bpm, min_bpm) : default_bpm; }

Tempo playable_tempo(float bpm, float ramp, float span) {
  // A ramp that is not finite spoils the product too, as does an overflow.
  const bool steady = !std::isfinite(bpm) || !std::isfinite(bpm * ramp);
  // A NaN span becomes the minimum, since fmax ignores NaN.
  return {playable_bpm(bpm), steady ? 1.0f : std::fmax(ramp, min_ramp), std::fmax(span, min_span)};
}

}  // namespace ostrel::song
