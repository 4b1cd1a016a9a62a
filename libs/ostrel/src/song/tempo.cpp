/*
 * Converts between beats and seconds while the speed changes linearly per beat, reaching bpm times
 * ramp after span beats; the two directions are inverses.
 */
#include "ostrel/song/tempo.hpp"

#include <cmath>

namespace ostrel::song {
namespace {

// Below this change the tempo counts as steady.
constexpr float steady_limit = 0.0001f;

}  // namespace

float Tempo::seconds_at(float beat) const {
  const float beats_per_second = bpm / 60.0f;
  const float change = ramp - 1.0f;
  if (std::fabs(change) < steady_limit) return beat / beats_per_second;
  // The integral of one over the speed: at 60 bpm, ramp 2 and span 4, beat 4 falls at 4 ln 2,
  // about 2.77 seconds.
  return (span / (beats_per_second * change)) * std::log1p((beat * change) / span);
}

float Tempo::span_seconds(float start, float length) const { return seconds_at(start + length) - seconds_at(start); }

float Tempo::beat_at(float seconds) const {
  const float beats_per_second = bpm / 60.0f;
  const float change = ramp - 1.0f;
  if (std::fabs(change) < steady_limit) return beats_per_second * seconds;
  return (span / change) * std::expm1((beats_per_second * seconds * change) / span);
}

}  // namespace ostrel::song
