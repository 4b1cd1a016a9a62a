#pragma once
// Access to the default audio input device: its default configuration and capture
// streams that hand each block of samples to a callback on the device's own input
// thread. The device library stays behind this file.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>

#include "ostrel/record/sample_format.hpp"

namespace ostrel::record {

struct InputConfig {
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;  // frames per second
  SampleFormat format;

  bool operator==(const InputConfig&) const = default;
};

// One block of interleaved samples as the device delivered it.
using InputBlock = std::variant<std::span<const float>, std::span<const std::int16_t>, std::span<const std::uint16_t>>;

struct CaptureDeviceError {
  enum class Kind {
    // The platform has no audio input, or no input device.
    NoInputDevice,
    // The device library refused a request; `detail` holds its text.
    Failed,
    // A running stream lost its device.
    Disconnected,
  };

  Kind kind = Kind::Failed;
  std::string detail;

  // The text shown to the user.
  std::string message() const;

  bool operator==(const CaptureDeviceError&) const = default;
};

// Whether capture streams can deliver blocks of this encoding (float 32-bit,
// signed or unsigned 16-bit).
bool delivers_blocks_of(SampleFormat format);

// A running capture; destroying it stops the device and waits for the input
// thread, so no block is delivered afterwards. A default-made stream captures nothing.
class CaptureStream {
 public:
  // Both handlers run on the input thread and must not throw.
  using BlockHandler = std::function<void(const InputBlock&)>;
  using ErrorHandler = std::function<void(const CaptureDeviceError&)>;

  CaptureStream() = default;

  bool is_running() const { return state_ != nullptr; }

 private:
  friend class CaptureDevice;
  struct State;
  struct Closer {
    void operator()(State* state) const;
  };
  explicit CaptureStream(std::unique_ptr<State, Closer> state) : state_(std::move(state)) {}

  std::unique_ptr<State, Closer> state_;
};

// The platform's default audio input device.
class CaptureDevice {
 public:
  // The default input device; `NoInputDevice` when the platform has none.
  static std::expected<CaptureDevice, CaptureDeviceError> open_default();

  // The device's own channel count, rate and sample encoding.
  std::expected<InputConfig, CaptureDeviceError> default_config() const;

  // Starts capturing with `config` (the device's default block size); blocks
  // arrive in `config.format`, which must be one `delivers_blocks_of` accepts.
  std::expected<CaptureStream, CaptureDeviceError> start_stream(const InputConfig& config,
                                                                 CaptureStream::BlockHandler on_block,
                                                                 CaptureStream::ErrorHandler on_error) const;

 private:
  explicit CaptureDevice(std::shared_ptr<void> subsystem) : subsystem_(std::move(subsystem)) {}

  // Keeps the platform's audio layer started while a device or stream needs it.
  std::shared_ptr<void> subsystem_;
};

}  // namespace ostrel::record
