#include "ffmpeg_error.hpp"

extern "C" {
#include <libavutil/error.h>
}

namespace ostrel::audio_decode {

DecodeError decode_error(int ffmpeg_code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(ffmpeg_code, text, sizeof text);
  return DecodeError::Decode{text};
}

}  // namespace ostrel::audio_decode
