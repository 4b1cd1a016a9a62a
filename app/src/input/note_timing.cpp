#include "tavrin/input/note_timing.hpp"

#include <cmath>

namespace tavrin::input {

namespace {

constexpr float grid_without_snap = 0.25f;

}  // namespace

float snapped(float beat, float snap) {
  if (!(snap > 0.0f)) return beat;
  // In double, so the result is the float nearest the grid line itself.
  const double step = snap;
  return static_cast<float>(std::round(beat / step) * step);
}

float finished_duration(float held, float minimum, float snap) {
  // fmax takes the minimum over a held time that is not a number.
  const float length = std::fmax(held, minimum);
  if (!(snap > 0.0f)) return length;
  return std::fmax(snapped(length, snap), minimum);
}

float minimum_duration(float snap, const ostrel::song::Sound* sound, float bpm) {
  const float grid = snap > 0.0f ? snap : grid_without_snap;
  if (sound == nullptr) return grid;
  const float envelope = (sound->attack.seconds + sound->decay.seconds + sound->release.seconds) * bpm / 60.0f;
  // A time too large to count in beats would make every recorded note endless.
  if (!std::isfinite(envelope)) return grid;
  return std::fmax(grid, envelope);
}

float clock_beat(float start_beat, double seconds, float bpm) {
  return start_beat + static_cast<float>(seconds * static_cast<double>(bpm) / 60.0);
}

}  // namespace tavrin::input
