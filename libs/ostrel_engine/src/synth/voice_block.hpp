#pragma once
// The number of samples a voice works out together.

#include <cstddef>

namespace ostrel::synth {

// Samples worked out together: long enough that what holds over a block is worked
// out once, short enough that a block's values stay on the stack.
inline constexpr std::size_t block_samples = 256;

}  // namespace ostrel::synth
