#include "ostrel/track/player/render_time.hpp"

#include <cmath>
#include <limits>

namespace ostrel::track::player::render_time {
namespace {

// The tempo model treats smaller changes as a steady tempo.
constexpr float steady_limit = 0.0001f;
// Float steps to walk back from the stop until the time is finite; a handful
// always suffices, since the logarithm's argument moves by one step each time.
constexpr int steps_back = 64;

}  // namespace

float last_reachable_beat(const song::Tempo& tempo) {
  constexpr float endless = std::numeric_limits<float>::infinity();
  const float change = tempo.ramp - 1.0f;
  if (!(change < 0.0f) || std::fabs(change) < steady_limit) return endless;
  const float stop = tempo.span / -change;
  if (!(stop > 0.0f)) return 0.0f;
  float beat = std::nextafter(stop, 0.0f);
  for (int step = 0; step < steps_back && beat > 0.0f; ++step) {
    if (std::isfinite(tempo.seconds_at(beat))) return beat;
    beat = std::nextafter(beat, 0.0f);
  }
  return 0.0f;
}

std::optional<double> start_seconds(const song::Tempo& tempo, float beat) {
  if (!std::isfinite(beat) || beat > last_reachable_beat(tempo)) return std::nullopt;
  const float seconds = tempo.seconds_at(beat);
  if (!std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

std::optional<double> end_seconds(const song::Tempo& tempo, float beat) {
  if (!std::isfinite(beat)) return std::nullopt;
  const float seconds = tempo.seconds_at(std::fmin(beat, last_reachable_beat(tempo)));
  if (std::isnan(seconds)) return std::nullopt;
  return seconds;
}

}  // namespace ostrel::track::player::render_time
