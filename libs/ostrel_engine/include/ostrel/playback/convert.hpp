#pragma once
// The mix bus's format, 2 channels at 48000 Hz, and the conversion of any source to
// it: channels mapped (mono on both sides, beyond two the first two kept) and the
// rate converted with libsamplerate, optionally at a changing playback speed.

#include <cstdint>
#include <memory>

#include "ostrel/playback/float_cell.hpp"
#include "ostrel/playback/source.hpp"

namespace ostrel::playback {

inline constexpr std::uint16_t bus_channels = 2;
inline constexpr std::uint32_t bus_rate = 48000;

// Speeds the converter handles: a speed that is not a number is 1, and the rest is
// held within 0.05..8 (a speed of 0 would stall the conversion).
inline constexpr float min_speed = 0.05f;
inline constexpr float max_speed = 8.0f;
float playable_speed(float speed);

// The source as 2 channels at 48000 Hz. With a speed cell the source plays at that
// speed (read at every block, held playable); without one a source already in the
// bus format passes through unchanged. Builds the converter here, on the calling
// thread, so that the audio thread only runs it.
std::unique_ptr<Source> to_bus_format(std::unique_ptr<Source> source, std::shared_ptr<const FloatCell> speed = nullptr);

}  // namespace ostrel::playback
