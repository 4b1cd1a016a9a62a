#include "converter.hpp"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <vector>

#include "ffmpeg_error.hpp"

namespace ostrel::audio_decode {
namespace {

// A layout that names its channels; files that give only a count get the usual
// layout for that count, so mixing down knows which channel is which.
AVChannelLayout named_layout(const AVChannelLayout& layout) {
  AVChannelLayout named{};
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&layout) == 0) {
    av_channel_layout_default(&named, std::max(1, layout.nb_channels));
  } else {
    av_channel_layout_copy(&named, &layout);
  }
  return named;
}

}  // namespace

Converter::Converter(AudioFormat target) : target_(target) {
  av_channel_layout_default(&target_layout_, static_cast<int>(target.channels));
}

Converter::~Converter() {
  release();
  av_channel_layout_uninit(&target_layout_);
}

void Converter::release() {
  swr_free(&context_);
  av_channel_layout_uninit(&input_.layout);
  input_ = Input{};
}

bool Converter::matches(const AVFrame& frame) const {
  if (context_ == nullptr || frame.format != input_.sample_format || frame.sample_rate != input_.sample_rate) {
    return false;
  }
  AVChannelLayout layout = named_layout(frame.ch_layout);
  const bool same = av_channel_layout_compare(&layout, &input_.layout) == 0;
  av_channel_layout_uninit(&layout);
  return same;
}

std::expected<void, DecodeError> Converter::start(const AVFrame& frame) {
  release();
  // A stream may change its rate part way; each part is held to the same bounds.
  if (frame.sample_rate < static_cast<int>(lowest_sample_rate) || frame.sample_rate > static_cast<int>(highest_sample_rate)) {
    return std::unexpected(rate_error(frame.sample_rate));
  }
  input_.sample_format = frame.format;
  input_.sample_rate = frame.sample_rate;
  input_.layout = named_layout(frame.ch_layout);
  int result =
      swr_alloc_set_opts2(&context_, &target_layout_, AV_SAMPLE_FMT_FLT, static_cast<int>(target_.sample_rate),
                          &input_.layout, static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  // Mixing channels together averages them instead of adding them, so a mono
  // mix of a loud stereo file keeps its level.
  if (result >= 0) result = av_opt_set_double(context_, "rematrix_maxval", 1.0, 0);
  // A mono recording sounds the same from every channel.
  const std::vector<double> copies(target_.channels, 1.0);
  if (result >= 0 && input_.layout.nb_channels == 1) result = swr_set_matrix(context_, copies.data(), 1);
  // Channels without names (more than the usual layouts have) cannot be placed,
  // so every output channel is their mean.
  const int inputs = input_.layout.nb_channels;
  if (result >= 0 && inputs > 1 && input_.layout.order == AV_CHANNEL_ORDER_UNSPEC &&
      av_channel_layout_compare(&input_.layout, &target_layout_) != 0) {
    const std::vector<double> means(static_cast<std::size_t>(inputs) * target_.channels, 1.0 / inputs);
    result = swr_set_matrix(context_, means.data(), inputs);
  }
  if (result >= 0) result = swr_init(context_);
  if (result < 0) {
    release();
    return std::unexpected(decode_error(result));
  }
  return {};
}

std::expected<void, DecodeError> Converter::convert(const std::uint8_t** data, int frames, std::vector<float>& out) {
  const int room = swr_get_out_samples(context_, frames);
  if (room < 0) return std::unexpected(decode_error(room));
  const std::size_t used = out.size();
  // Checked before the list grows, so an endless or absurdly long stream ends
  // with an error instead of taking all the memory.
  if (static_cast<std::int64_t>(used / target_.channels) + room > longest_frames(target_.sample_rate)) {
    return std::unexpected(length_error());
  }
  out.resize(used + static_cast<std::size_t>(room) * target_.channels);
  auto* destination = reinterpret_cast<std::uint8_t*>(out.data() + used);
  const int written = swr_convert(context_, &destination, room, data, frames);
  if (written < 0) {
    out.resize(used);
    return std::unexpected(decode_error(written));
  }
  out.resize(used + static_cast<std::size_t>(written) * target_.channels);
  return {};
}

std::expected<void, DecodeError> Converter::add(const AVFrame& frame, std::vector<float>& out) {
  if (frame.nb_samples <= 0) return {};
  if (!matches(frame)) {
    if (auto flushed = flush(out); !flushed) return flushed;
    if (auto started = start(frame); !started) return started;
  }
  return convert(const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples, out);
}

std::expected<void, DecodeError> Converter::flush(std::vector<float>& out) {
  if (context_ == nullptr) return {};
  return convert(nullptr, 0, out);
}

}  // namespace ostrel::audio_decode
