#pragma once
// Writing interleaved 32-bit float samples as a WAV file.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::record {

// The most samples of `channels` channels (0 counts as 1) that a WAV file can
// hold as 32-bit floats, in whole frames: its chunk sizes are 32-bit numbers.
std::size_t wav_float_sample_limit(std::uint16_t channels);

// Writes a WAV file of `channels` channels at `sample_rate` frames per second with
// every sample as a 32-bit IEEE float, in order; the header is finalised and the
// file flushed. A last frame left incomplete is filled up with silence. Failures
// carry the writer's message.
std::expected<void, track::format::IoError> write_float_wav(const std::filesystem::path& path,
                                                             std::span<const float> samples, std::uint16_t channels,
                                                             std::uint32_t sample_rate);

}  // namespace ostrel::record
