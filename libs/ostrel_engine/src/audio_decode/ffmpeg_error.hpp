#pragma once
// FFmpeg's numeric error codes as decode errors with the library's own text,
// and the decoder's own limits.

#include <cstdint>

#include "ostrel/audio_decode.hpp"

namespace ostrel::audio_decode {

DecodeError decode_error(int ffmpeg_code);
// A sample rate outside the rates a file may have.
DecodeError rate_error(long long rate);
// Audio longer than a decoded file may be.
DecodeError length_error();
// The most frames a file may decode to at the rate.
std::int64_t longest_frames(std::uint32_t sample_rate);

}  // namespace ostrel::audio_decode
