#pragma once
// A decoded recording shaped by the settings of a document's sample.

#include "ostrel/track/player/samples.hpp"

namespace ostrel::track::player::samples {

// The decoded list itself when the settings change nothing, else a new list
// trimmed, stretched, reversed, with gain and fades; loop points follow the
// trim, the stretch and the reversal, and are dropped when they leave the result.
PreparedSample prepared_sample(const SharedSamples& decoded, const song::Sample& settings);

}  // namespace ostrel::track::player::samples
