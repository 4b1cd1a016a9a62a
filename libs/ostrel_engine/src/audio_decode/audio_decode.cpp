#include "ostrel/audio_decode.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <memory>
#include <mutex>

#include "converter.hpp"
#include "ffmpeg_error.hpp"
#include "finite_samples.hpp"
#include "file_input.hpp"
#include "riff_chunks.hpp"
#include "ostrel/track/format/concat.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::audio_decode {
namespace {

struct CloseFormat {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct FreeCodec {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FreePacket {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeFrame {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FormatContext = std::unique_ptr<AVFormatContext, CloseFormat>;
using CodecContext = std::unique_ptr<AVCodecContext, FreeCodec>;
using Packet = std::unique_ptr<AVPacket, FreePacket>;
using Frame = std::unique_ptr<AVFrame, FreeFrame>;

// The most one allocation of the libraries may take. A damaged file can claim a
// header or a tag of gigabytes, which the demuxer would allocate and fill before it
// finds the file too short; no real audio file needs a single block this large.
constexpr std::size_t largest_library_allocation = std::size_t{64} << 20;

// Errors are returned as values, so the libraries' own console messages would
// only repeat them.
void set_up_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc(largest_library_allocation);
  });
}

// The containers of audio files. Playlists (HLS), lists of other files
// (concat) and the like are left out: a file named as a sample must not make
// the decoder read another file or fetch from the network.
constexpr const char* audio_containers = "wav,w64,mp3,flac,ogg,mov,aac";

std::expected<const AVInputFormat*, DecodeError> probe_container(FileInput& input, const std::filesystem::path& path) {
  const AVInputFormat* format = nullptr;
  // The name only guides probing by its extension; the bytes come from `input`.
  if (const int result = av_probe_input_buffer2(input.io(), &format, path.c_str(), nullptr, 0, 0); result < 0) {
    return std::unexpected(opening_error(result));
  }
  if (av_match_list(format->name, audio_containers, ',') <= 0) {
    return std::unexpected(not_audio_error(format->long_name != nullptr ? format->long_name : format->name));
  }
  return format;
}

// Every file beyond the one opened here is refused, whatever the container asks.
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

std::expected<FormatContext, DecodeError> open_container(FileInput& input, const std::filesystem::path& path) {
  auto format = probe_container(input, path);
  if (!format) return std::unexpected(format.error());
  AVFormatContext* raw = avformat_alloc_context();
  if (raw == nullptr) return std::unexpected(decode_error(AVERROR(ENOMEM)));
  raw->pb = input.io();
  raw->io_open = refuse_nested_open;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", audio_containers, 0);
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int result = avformat_open_input(&raw, path.c_str(), *format, &options);
  av_dict_free(&options);
  if (result < 0) return std::unexpected(opening_error(result));  // avformat_open_input freed the context
  FormatContext context(raw);
  if (const int result = avformat_find_stream_info(context.get(), nullptr); result < 0) {
    return std::unexpected(opening_error(result));
  }
  return context;
}

std::expected<CodecContext, DecodeError> open_decoder(const AVStream& stream) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (codec == nullptr) return std::unexpected(opening_error(AVERROR_DECODER_NOT_FOUND));
  CodecContext context(avcodec_alloc_context3(codec));
  if (!context) return std::unexpected(decode_error(AVERROR(ENOMEM)));
  if (const int result = avcodec_parameters_to_context(context.get(), stream.codecpar); result < 0) {
    return std::unexpected(opening_error(result));
  }
  if (const int result = avcodec_open2(context.get(), codec, nullptr); result < 0) {
    return std::unexpected(opening_error(result));
  }
  return context;
}

// AAC encoders pad the last packet; the stream's duration says where the sound ends.
std::optional<std::size_t> padded_stream_frames(const AVStream& stream, std::uint32_t output_rate) {
  if (stream.codecpar->codec_id != AV_CODEC_ID_AAC || stream.duration == AV_NOPTS_VALUE || stream.duration < 0) {
    return std::nullopt;
  }
  const std::int64_t frames = av_rescale_rnd(stream.duration, std::int64_t{stream.time_base.num} * output_rate,
                                             stream.time_base.den, AV_ROUND_NEAR_INF);
  return static_cast<std::size_t>(frames);
}

// Decodes one stream of an open container packet by packet into the converter.
class StreamDecoder {
 public:
  StreamDecoder(AVFormatContext& container, int stream_index, CodecContext codec, Converter& converter)
      : container_(container), stream_index_(stream_index), codec_(std::move(codec)), converter_(converter) {}

  std::expected<void, DecodeError> run(std::vector<float>& out) {
    Packet packet(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet || !frame_) return std::unexpected(decode_error(AVERROR(ENOMEM)));
    int result = 0;
    while ((result = av_read_frame(&container_, packet.get())) >= 0) {
      auto sent = packet->stream_index == stream_index_ ? send(packet.get(), out) : std::expected<void, DecodeError>{};
      av_packet_unref(packet.get());
      if (!sent) return sent;
    }
    if (result != AVERROR_EOF) return std::unexpected(decode_error(result));
    if (auto drained = send(nullptr, out); !drained) return drained;
    return converter_.flush(out);
  }

 private:
  // A damaged packet is skipped, as players do, so one bad frame does not lose the file.
  std::expected<void, DecodeError> send(const AVPacket* packet, std::vector<float>& out) {
    const int result = avcodec_send_packet(codec_.get(), packet);
    if (result < 0 && result != AVERROR_INVALIDDATA) return std::unexpected(decode_error(result));
    return receive(out);
  }

  std::expected<void, DecodeError> receive(std::vector<float>& out) {
    while (true) {
      const int result = avcodec_receive_frame(codec_.get(), frame_.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return {};
      if (result == AVERROR_INVALIDDATA) continue;
      if (result < 0) return std::unexpected(decode_error(result));
      auto added = make_samples_finite(*frame_);
      if (added) added = converter_.add(*frame_, out);
      av_frame_unref(frame_.get());
      if (!added) return added;
    }
  }

  AVFormatContext& container_;
  int stream_index_;
  CodecContext codec_;
  Converter& converter_;
  Frame frame_;
};

AudioFormat stream_format(const AVStream& stream) {
  return {static_cast<std::uint32_t>(std::max(1, stream.codecpar->ch_layout.nb_channels)),
          static_cast<std::uint32_t>(std::max(1, stream.codecpar->sample_rate))};
}

// Frames of the stream at the output rate, as far as the container tells.
std::optional<std::int64_t> declared_frames(const AVFormatContext& container, const AVStream& stream,
                                            std::uint32_t output_rate) {
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 && stream.time_base.num > 0 &&
      stream.time_base.den > 0) {
    return av_rescale_rnd(stream.duration, std::int64_t{stream.time_base.num} * output_rate, stream.time_base.den,
                          AV_ROUND_UP);
  }
  if (container.duration != AV_NOPTS_VALUE && container.duration > 0) {
    return av_rescale_rnd(container.duration, output_rate, AV_TIME_BASE, AV_ROUND_UP);
  }
  return std::nullopt;
}

std::expected<void, DecodeError> check_rate(int rate) {
  if (rate >= static_cast<int>(lowest_sample_rate) && rate <= static_cast<int>(highest_sample_rate)) return {};
  return std::unexpected(rate_error(rate));
}

// Refuses a file that says it is too long before anything is decoded, and makes
// room for the rest at once instead of growing the list step by step.
std::expected<void, DecodeError> prepare_output(const AVFormatContext& container, const AVStream& stream,
                                                const AudioFormat& format, std::vector<float>& out) {
  const auto frames = declared_frames(container, stream, format.sample_rate);
  if (!frames) return {};
  if (*frames > longest_frames(format.sample_rate)) return std::unexpected(length_error());
  out.reserve(static_cast<std::size_t>(*frames) * format.channels);
  return {};
}

}  // namespace

std::string DecodeError::message() const {
  return std::visit(tamsel::Overloaded{[](const Open& open) { return open.error.text; },
                                       [](const Decode& decode) { return decode.text; }},
                    kind_);
}

std::expected<DecodedAudio, DecodeError> decode_file(const std::filesystem::path& path,
                                                     std::optional<AudioFormat> target) {
  set_up_library();
  auto input = FileInput::open(path);
  if (!input) return std::unexpected(input.error());
  if (auto chunks = check_riff_chunks((*input)->descriptor(), (*input)->size()); !chunks) {
    return std::unexpected(chunks.error());
  }
  auto container = open_container(**input, path);
  if (!container) return std::unexpected(container.error());

  const int stream_index = av_find_best_stream(container->get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream_index < 0) return std::unexpected(opening_error(stream_index));
  const AVStream& stream = *(*container)->streams[stream_index];
  if (auto rate = check_rate(stream.codecpar->sample_rate); !rate) return std::unexpected(rate.error());
  if (const int channels = stream.codecpar->ch_layout.nb_channels; channels > static_cast<int>(max_channels)) {
    return std::unexpected(DecodeError::Decode{track::format::concat(
        {"the file has ", std::to_string(channels), " channels; at most ", std::to_string(max_channels),
         " can be mixed down"})});
  }
  if (target && (target->sample_rate < lowest_sample_rate || target->sample_rate > highest_sample_rate)) {
    return std::unexpected(rate_error(target->sample_rate));
  }
  if (target && (target->channels == 0 || target->channels > max_channels)) {
    return std::unexpected(DecodeError::Decode{track::format::concat({"cannot convert to ", std::to_string(target->channels), " channels"})});
  }
  auto codec = open_decoder(stream);
  if (!codec) return std::unexpected(codec.error());

  DecodedAudio decoded{{}, target.value_or(stream_format(stream))};
  if (auto prepared = prepare_output(**container, stream, decoded.format, decoded.samples); !prepared) {
    return std::unexpected(prepared.error());
  }
  Converter converter(decoded.format);
  StreamDecoder decoder(**container, stream_index, std::move(*codec), converter);
  if (auto ran = decoder.run(decoded.samples); !ran) return std::unexpected(ran.error());

  if (const auto frames = padded_stream_frames(stream, decoded.format.sample_rate)) {
    decoded.samples.resize(std::min(decoded.samples.size(), *frames * decoded.format.channels));
  }
  return decoded;
}

}  // namespace ostrel::audio_decode
