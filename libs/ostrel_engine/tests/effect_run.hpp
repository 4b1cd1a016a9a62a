#pragma once
// Runs a list of layer effects over a copy of a test buffer at the test rate.

#include <vector>

#include "hostile_floats.hpp"
#include "ostrel/track/player/effects.hpp"
#include "stereo_signal.hpp"

namespace ostrel::testing {

inline std::vector<float> processed(std::vector<float> buffer, const std::vector<song::Effect>& effects,
                                    const track::player::effects::Params& params = {}) {
  track::player::effects::apply_effects(buffer, effects, test_rate, params);
  return buffer;
}

}  // namespace ostrel::testing
