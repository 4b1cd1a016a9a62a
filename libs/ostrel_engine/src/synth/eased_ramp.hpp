#pragma once
// An envelope stage over a block of samples: a shape eased over a value that
// moves by the same step every sample.

#include <span>

#include "ostrel/song/curve.hpp"

namespace ostrel::synth {

// out[i] = eased(shape, x0 + i * dx held within 0 .. 1). The cosines and sines of
// the curved shapes are stepped by rotation across the block instead of being
// called for every sample; they stay within float rounding of the calls.
void eased_ramp(song::CurveShape shape, double x0, double dx, std::span<float> out);

}  // namespace ostrel::synth
