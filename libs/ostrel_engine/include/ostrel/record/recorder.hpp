#pragma once
// Microphone recording: capture of the default input device into memory, and the
// finished recording written out as a 32-bit float WAV file.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <vector>

#include "ostrel/record/capture_buffer.hpp"
#include "ostrel/record/capture_device.hpp"
#include "ostrel/record/record_error.hpp"
#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::record {

struct Recording {
  std::vector<float> samples;  // interleaved in the device's channel order
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;

  // Length in seconds; a channel count of 0 counts as mono, a rate of 0 gives 0.
  float seconds() const;

  // A WAV file of the recording's own channel count and rate, 32-bit float.
  std::expected<void, track::format::IoError> save_wav(const std::filesystem::path& path) const;
};

class Recorder {
 public:
  // Starts capturing the default input device in its default configuration.
  static std::expected<Recorder, RecordError> start();

  // A recorder over a running stream that appends to `buffer`; `start` builds one.
  Recorder(CaptureStream stream, std::shared_ptr<CaptureBuffer> buffer, std::uint32_t sample_rate,
           std::uint16_t channels);

  // Length captured so far.
  float recorded_seconds() const;

  // Whether the recording reached the most a WAV file can hold; later input is dropped.
  bool is_full() const;

  std::uint32_t sample_rate() const { return sample_rate_; }
  std::uint16_t channels() const { return channels_; }

  // Ends the capture, then hands over everything captured.
  Recording stop() &&;

 private:
  CaptureStream stream_;
  std::shared_ptr<CaptureBuffer> buffer_;
  std::uint32_t sample_rate_;
  std::uint16_t channels_;
};

}  // namespace ostrel::record
