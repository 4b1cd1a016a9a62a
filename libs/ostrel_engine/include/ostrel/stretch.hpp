#pragma once
// Time stretch without change of pitch: a waveform-similarity overlap-add of
// Hann-windowed blocks whose input starts are nudged to keep the waveform in
// phase across block seams.

#include <cstddef>
#include <span>
#include <vector>

namespace ostrel::stretch {

// The longest output, in samples over all channels (ten minutes of mono sound at
// 44100 Hz): a huge factor yields the start of its stretch instead of an
// allocation that cannot succeed.
inline constexpr std::size_t max_output_samples = 600 * 44100;

// About `factor` times as many frames as the interleaved input, at its pitch.
// `window` is the block length in frames (made even, at least 2) and `tolerance`
// how many frames a block's start may move to match the previous block. A factor
// that is not positive and finite, a factor of 1 and an input of fewer than two
// frames give a copy of the input.
std::vector<float> stretch(std::span<const float> samples, std::size_t channels, float factor, std::size_t window,
                           std::size_t tolerance);

}  // namespace ostrel::stretch
