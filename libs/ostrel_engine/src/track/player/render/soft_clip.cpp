/*
 * Passes levels up to 0.8 unchanged and bends louder ones towards 1.0, so 1.0 gives about 0.952.
 */
#include <cmath>

#include "ostrel/track/player/render.hpp"

namespace ostrel::track::player::render {

float soft_clip(float x) {
  constexpr float knee = 0.8f;
  constexpr float width = 1.0f - knee;
  if (std::fabs(x) <= knee) return x;
  return std::copysign(knee + width * std::tanh((std::fabs(x) - knee) / width), x);
}

}  // namespace ostrel::track::player::render
