#pragma once
// The last touches of a sung phrase.

#include <cstddef>
#include <span>

namespace orvox::sing::detail {

// The number of whole samples in `seconds` (negative, NaN and infinite give 0).
std::size_t samples_in(double seconds, float sample_rate);

// A linear fade-in over 12 ms and a fade-out over 20 ms.
void fade_ends(std::span<float> samples, float sample_rate);

// Scales the samples to a peak of 0.9 unless they are silent (peak at most 2^-23).
void normalise_peak(std::span<float> samples);

}  // namespace orvox::sing::detail
