#pragma once
// Wavetables: one cycle of a waveform as a list of samples, entry i at phase i / size.

#include <cstddef>
#include <memory>
#include <vector>

namespace ostrel::synth {

using Wavetable = std::vector<float>;
// One table per harmonic of a sound, in harmonic order.
using Wavetables = std::vector<Wavetable>;
// A table set that many voices of one sound read without copying.
using SharedWavetables = std::shared_ptr<const Wavetables>;

// The size of every table the engine builds.
inline constexpr std::size_t table_size = 256;

}  // namespace ostrel::synth
