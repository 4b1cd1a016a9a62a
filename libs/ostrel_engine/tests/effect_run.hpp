#pragma once
// Runs a list of layer effects over a copy of a test buffer at the test rate.

#include <limits>
#include <vector>

#include "ostrel/track/player/effects.hpp"
#include "stereo_signal.hpp"

namespace ostrel::testing {

// The hostile parameter values every effect must survive.
inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infinity = std::numeric_limits<float>::infinity();

inline std::vector<float> processed(std::vector<float> buffer, const std::vector<song::Effect>& effects,
                                    const track::player::effects::Params& params = {}) {
  track::player::effects::apply_effects(buffer, effects, test_rate, params);
  return buffer;
}

}  // namespace ostrel::testing
