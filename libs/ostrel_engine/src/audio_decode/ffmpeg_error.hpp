#pragma once
// FFmpeg's numeric error codes as decode errors with the library's own text,
// and the decoder's own limits.

#include <cstdint>
#include <string_view>

#include "ostrel/audio_decode.hpp"

namespace ostrel::audio_decode {

DecodeError decode_error(int ffmpeg_code);
// A file the decoder cannot make out as audio of a kind it reads; `found` names what
// it is instead, when that is known.
DecodeError not_audio_error(std::string_view found = {});
// A failure to open the file's container, stream or decoder: bytes that make no
// sense as audio are said to be no audio the program reads (the library's own
// words, "Invalid argument", would tell the user nothing); others keep its text.
DecodeError opening_error(int ffmpeg_code);
// A sample rate outside the rates a file may have.
DecodeError rate_error(long long rate);
// Audio longer than a decoded file may be.
DecodeError length_error();
// The most frames a file may decode to at the rate.
std::int64_t longest_frames(std::uint32_t sample_rate);

}  // namespace ostrel::audio_decode
