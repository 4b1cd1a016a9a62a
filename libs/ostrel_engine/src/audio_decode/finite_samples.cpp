/*
 * Scans a decoded frame for NaN and infinite samples and rewrites them in place. The packed form
 * of the sample format picks the sample type, so planar and interleaved frames share one path. The
 * first pass only reads; a frame is made writable, which may copy it, only after that pass has met
 * a bad sample.
 */
#include "finite_samples.hpp"

#include <algorithm>
#include <cmath>
#include <span>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include "ffmpeg_error.hpp"

namespace ostrel::audio_decode {
namespace {

// Finite values beyond full scale, such as 1.5, pass unchanged.
template <class Sample>
Sample finite(Sample value) {
  if (std::isnan(value)) return Sample{0};
  if (std::isinf(value)) return std::signbit(value) ? Sample{-1} : Sample{1};
  return value;
}

template <class Sample>
std::span<Sample> plane(const AVFrame& frame, int index, std::size_t count) {
  return {reinterpret_cast<Sample*>(frame.extended_data[index]), count};
}

// Cleans every plane of the frame; a frame shared with the decoder is copied first.
template <class Sample>
std::expected<void, DecodeError> clean(AVFrame& frame) {
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format)) != 0;
  const int channels = frame.ch_layout.nb_channels;
  const int planes = planar ? channels : 1;
  // Values per plane: 1024 stereo samples are two planes of 1024 when planar, one plane of 2048
  // when interleaved.
  const auto count = static_cast<std::size_t>(frame.nb_samples) * static_cast<std::size_t>(planar ? 1 : channels);
  const auto is_finite = [](Sample value) { return std::isfinite(value); };
  bool all_finite = true;
  for (int index = 0; index < planes && all_finite; ++index) {
    all_finite = std::ranges::all_of(plane<Sample>(frame, index, count), is_finite);
  }
  if (all_finite) return {};
  if (const int result = av_frame_make_writable(&frame); result < 0) return std::unexpected(decode_error(result));
  // The planes are looked up again here, because making the frame writable may have moved them to
  // new buffers.
  for (int index = 0; index < planes; ++index) {
    for (Sample& value : plane<Sample>(frame, index, count)) value = finite(value);
  }
  return {};
}

}  // namespace

std::expected<void, DecodeError> make_samples_finite(AVFrame& frame) {
  if (frame.nb_samples <= 0) return {};
  switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame.format))) {
    case AV_SAMPLE_FMT_FLT: return clean<float>(frame);
    case AV_SAMPLE_FMT_DBL: return clean<double>(frame);
    default: return {};
  }
}

}  // namespace ostrel::audio_decode
