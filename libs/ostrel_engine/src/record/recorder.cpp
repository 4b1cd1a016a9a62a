/*
 * Records from the default input device into a buffer shared by the recorder and the stream's
 * block handler. Starting opens the device, checks that its sample format can be delivered and
 * only then starts the stream; stopping ends the stream and takes the samples. In between, the
 * recorder answers questions about length and fullness from the same buffer.
 */
#include "ostrel/record/recorder.hpp"

#include <algorithm>
#include <utility>

#include "ostrel/record/wav_file.hpp"

namespace ostrel::record {

namespace {

// Samples are interleaved, so 96000 samples on 2 channels at 48000 Hz make 48000 frames, or 1
// second. A channel count of 0 is treated as 1 to keep the division defined.
float duration(std::size_t samples, std::uint16_t channels, std::uint32_t sample_rate) {
  if (sample_rate == 0) return 0.0F;
  const double frames = static_cast<double>(samples) / std::max<double>(channels, 1);
  return static_cast<float>(frames / sample_rate);
}

// A disconnection has no kind of its own here and becomes a StreamError carrying its message.
RecordError from_device(const CaptureDeviceError& error) {
  if (error.kind == CaptureDeviceError::Kind::NoInputDevice) return RecordError::NoInputDevice{};
  return RecordError::StreamError{error.message()};
}

}  // namespace

float Recording::seconds() const { return duration(samples.size(), channels, sample_rate); }

std::expected<void, track::format::IoError> Recording::save_wav(const std::filesystem::path& path) const {
  return write_float_wav(path, samples, channels, sample_rate);
}

Recorder::Recorder(CaptureStream stream, std::shared_ptr<CaptureBuffer> buffer, std::uint32_t sample_rate,
                   std::uint16_t channels)
    : stream_(std::move(stream)), buffer_(std::move(buffer)), sample_rate_(sample_rate), channels_(channels) {}

std::expected<Recorder, RecordError> Recorder::start() {
  const auto device = CaptureDevice::open_default();
  if (!device) return std::unexpected(from_device(device.error()));
  const auto config = device->default_config();
  if (!config) return std::unexpected(from_device(config.error()));
  if (!delivers_blocks_of(config->format)) return std::unexpected(RecordError::UnsupportedSampleFormat{config->format});

  // The limit is the largest whole-frame sample count that write_float_wav accepts for this many
  // channels.
  auto buffer = std::make_shared<CaptureBuffer>(wav_float_sample_limit(config->channels));
  // The handler holds its own reference, so the buffer lives as long as the stream can still
  // deliver into it.
  auto stream = device->start_stream(
      *config, [buffer](const InputBlock& block) { buffer->append(block); },
      // A lost device only ends the input; what was captured stays for `stop`.
      [](const CaptureDeviceError&) {});
  if (!stream) return std::unexpected(from_device(stream.error()));
  return Recorder(std::move(*stream), std::move(buffer), config->sample_rate, config->channels);
}

// A moved-from recorder has no buffer and reads as empty.
float Recorder::recorded_seconds() const {
  return duration(buffer_ ? buffer_->sample_count() : 0, channels_, sample_rate_);
}

bool Recorder::is_full() const { return buffer_ && buffer_->is_full(); }

Recording Recorder::stop() && {
  // The stream goes first: once it is gone no block can arrive after the samples are taken.
  { const CaptureStream ending = std::move(stream_); }
  return Recording{buffer_ ? buffer_->take() : std::vector<float>{}, sample_rate_, channels_};
}

}  // namespace ostrel::record
