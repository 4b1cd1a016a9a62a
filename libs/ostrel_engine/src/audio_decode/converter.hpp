#pragma once
// Turns decoded frames of any sample format, channel layout and rate into
// interleaved 32-bit floats of one target format. A stream whose format changes
// part way is followed: the conversion is rebuilt for the new input.

#include <expected>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "ostrel/audio_decode.hpp"

struct AVFrame;
struct SwrContext;

namespace ostrel::audio_decode {

class Converter {
 public:
  explicit Converter(AudioFormat target);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter();

  // Appends the frame's samples, converted, to `out`.
  std::expected<void, DecodeError> add(const AVFrame& frame, std::vector<float>& out);
  // Appends what the rate conversion still holds back.
  std::expected<void, DecodeError> flush(std::vector<float>& out);

 private:
  struct Input {
    int sample_format = -1;
    int sample_rate = 0;
    AVChannelLayout layout{};
  };

  bool matches(const AVFrame& frame) const;
  std::expected<void, DecodeError> start(const AVFrame& frame);
  std::expected<void, DecodeError> convert(const std::uint8_t** data, int frames, std::vector<float>& out);
  void release();

  AudioFormat target_;
  AVChannelLayout target_layout_{};
  Input input_;
  SwrContext* context_ = nullptr;
};

}  // namespace ostrel::audio_decode
