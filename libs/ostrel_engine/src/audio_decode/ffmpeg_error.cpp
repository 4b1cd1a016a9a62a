/*
 * Builds the errors the audio decoder returns, as texts inside DecodeError::Decode, and computes
 * the frame limit its length check uses. The limits quoted in the texts come from the same
 * constants the checks read, so a changed limit changes both.
 */
#include "ffmpeg_error.hpp"

#include <string>

#include "ostrel/track/format/concat.hpp"

extern "C" {
#include <libavutil/error.h>
}

namespace ostrel::audio_decode {

DecodeError decode_error(int ffmpeg_code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  // The result can be ignored: for a code it does not know, av_strerror still writes a generic
  // text with the number.
  av_strerror(ffmpeg_code, text, sizeof text);
  return DecodeError::Decode{text};
}

DecodeError not_audio_error(std::string_view found) {
  const std::string named = found.empty() ? std::string() : track::format::concat({" (", found, ")"});
  return DecodeError::Decode{
      track::format::concat({"not an audio file that can be read", named, "; use WAV, MP3, FLAC, Ogg, MP4/M4A or AAC"})};
}

DecodeError opening_error(int ffmpeg_code) {
  if (ffmpeg_code == AVERROR_INVALIDDATA || ffmpeg_code == AVERROR(EINVAL) || ffmpeg_code == AVERROR_STREAM_NOT_FOUND ||
      ffmpeg_code == AVERROR_DECODER_NOT_FOUND) {
    return not_audio_error();
  }
  return decode_error(ffmpeg_code);
}

DecodeError rate_error(long long rate) {
  return DecodeError::Decode{track::format::concat({"sample rate of ", std::to_string(rate), " Hz is outside ",
                                                     std::to_string(lowest_sample_rate), " to ",
                                                     std::to_string(highest_sample_rate), " Hz"})};
}

DecodeError length_error() {
  return DecodeError::Decode{
      track::format::concat({"the audio is longer than ", std::to_string(longest_decoded_seconds / 60),
                             " minutes, the longest a file may be"})};
}

// The seconds are widened to 64 bits before multiplying, since a product such as 36,000 s at
// 192,000 Hz, 6,912,000,000, does not fit in 32.
std::int64_t longest_frames(std::uint32_t sample_rate) {
  return std::int64_t{longest_decoded_seconds} * sample_rate;
}

}  // namespace ostrel::audio_decode
