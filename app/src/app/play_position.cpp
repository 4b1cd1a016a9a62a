/*
 * Reports the play position during playback and moves it on a seek; `fmax` also turns a NaN beat
 * into 0.
 */
#include "play_position.hpp"

#include <cmath>

namespace tavrin::play_position {

std::optional<float> playing_beat(const App& app) {
  if (!app.play_started) return std::nullopt;
  return app.play_position;
}

void seek(App& app, float beat) {
  const float at = std::fmax(beat, 0.0f);
  app.play_position = at;
  app.play_start_position = at;
}

}  // namespace tavrin::play_position
