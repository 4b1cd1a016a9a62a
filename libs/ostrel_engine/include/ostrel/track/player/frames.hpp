#pragma once
// Times as frames of the engine's 44100 Hz sample clock.

#include <cstdint>

#include "tamsel/saturate.hpp"

namespace ostrel::track::player {

inline constexpr std::uint32_t sample_rate = 44100;

// The frame of a time: seconds × 44100 truncated toward zero; negative times
// and NaN give 0, times past the 64-bit frame range its last frame.
constexpr std::uint64_t frame_of(double seconds) {
  return tamsel::saturate_cast<std::uint64_t>(seconds * sample_rate);
}

}  // namespace ostrel::track::player
