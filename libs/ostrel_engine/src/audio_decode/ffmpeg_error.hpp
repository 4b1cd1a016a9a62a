#pragma once
// FFmpeg's numeric error codes as decode errors with the library's own text.

#include "ostrel/audio_decode.hpp"

namespace ostrel::audio_decode {

DecodeError decode_error(int ffmpeg_code);

}  // namespace ostrel::audio_decode
