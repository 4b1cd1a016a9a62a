#pragma once
// Beats per minute with a linear ramp, and the conversions between beats and
// seconds under it.

namespace ostrel::song {

struct Tempo {
  // Beats per minute at beat 0.
  float bpm = 120.0f;
  // Factor by which the tempo has changed after `span` beats (1 = steady).
  float ramp = 1.0f;
  // Beats over which the tempo changes by `ramp`.
  float span = 1.0f;

  float seconds_at(float beat) const;
  float span_seconds(float start, float length) const;
  float beat_at(float seconds) const;

  bool operator==(const Tempo&) const = default;
};

}  // namespace ostrel::song
