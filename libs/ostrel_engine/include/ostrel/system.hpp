#pragma once
// The program's one connection to the audio output device: the default output
// device, opened once, pulling the mix bus (2 channels, 48000 Hz) that every sound
// plays through. When no device opens the sound system is empty and every play on
// it is silently dropped, so the editor runs without sound.

#include <cstdint>
#include <memory>
#include <optional>

#include "ostrel/playback/sink.hpp"
#include "ostrel/playback/source.hpp"
#include "ostrel/tee.hpp"

namespace ostrel::system {

// The buffer sizes a device supports, in frames.
struct BufferRange {
  std::uint32_t min_frames = 0;
  std::uint32_t max_frames = 0;
};

// The buffer asked of every device: short enough (11 ms at 48 kHz) that a key played
// or a change made is heard at once. The mix the device pulls only sums what is
// rendered ahead, and its thread runs ahead of the editor's (see
// `raise_device_thread_priority`), so even a small buffer is filled in time.
inline constexpr std::uint32_t requested_buffer_frames = 512;

// The requested buffer held within the range a device reports; as requested when it
// reports none.
std::uint32_t fixed_buffer_frames(std::optional<BufferRange> supported);

// The output stream as opened.
struct StreamConfig {
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 48000;
  // None when the stream runs with the device's default buffer.
  std::optional<std::uint32_t> buffer_frames;
};

// How long the device buffers ahead: the fixed buffer over the rate; zero with the
// device's default buffer.
playback::Duration latency_of(const StreamConfig& config);

// Gives the calling thread, the one that fills the device's buffer, a real-time
// priority, so that the editor's frames and the render's threads never keep it from
// its next buffer on a busy machine. Where the system does not allow it (no right to
// raise priorities and no real-time allowance in the user's limits) nothing changes
// and the thread keeps the priority it had; false then.
bool raise_device_thread_priority();

class SoundSystem {
 public:
  // Opens the default output device; empty, reporting nothing, when that fails.
  static SoundSystem open();
  // A sound system with no device.
  static SoundSystem without_output();
  // A bus that no device pulls: whoever holds the sound system pulls it through
  // `bus()`, as offline runs and tests do, standing in for a stream as configured.
  static SoundSystem pulled_by_hand(StreamConfig config = {});

  SoundSystem(SoundSystem&&) noexcept;
  SoundSystem& operator=(SoundSystem&&) noexcept;
  ~SoundSystem();

  bool has_output() const { return backend_ != nullptr; }

  // Converts the source to the bus format and starts it at once; it plays to its end
  // and cannot be stopped. Without output, or when the bus is full, it is dropped.
  void play(std::unique_ptr<playback::Source> source);
  // A sink whose output is added to the bus; none without output.
  std::optional<playback::Sink> create_sink();
  playback::Duration output_latency() const;
  std::optional<StreamConfig> stream_config() const;

  // Frees what the audio thread has finished with; call it once a frame.
  void collect();

  // The mix bus; null without output.
  tee::MixBus* bus();

  struct Backend;

 private:
  explicit SoundSystem(std::unique_ptr<Backend> backend);

  std::unique_ptr<Backend> backend_;
};

}  // namespace ostrel::system
