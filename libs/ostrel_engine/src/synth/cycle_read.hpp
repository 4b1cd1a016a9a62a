#pragma once
// Reading one cycle of a table at a phase angle, between entries by straight lines.

#include <numbers>

#include "ostrel/synth/wavetable.hpp"

namespace ostrel::synth {

inline constexpr double two_pi = 2.0 * std::numbers::pi;

// The table at the angle in radians, taken modulo one cycle: entry i sits at angle
// 2*pi*i/n, and the last entry leads back to the first. An angle that is not a
// number reads the first entry. The table must not be empty.
float read_cycle(const Wavetable& table, double angle);

}  // namespace ostrel::synth
