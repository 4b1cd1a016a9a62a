#pragma once
// Humming capture: the microphone (or, headless, a list of samples played from an
// instant) cut into windows of about 50 ms, each answered with the pitch hummed,
// in semitones from A4 = 440 Hz, behind a silence gate and a median of the last
// few answers.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/record/capture_device.hpp"
#include "tavrin/hum/mcleod.hpp"
#include "tavrin/hum/mono_ring.hpp"
#include "tavrin/settings/settings.hpp"

namespace tavrin {

// Why the microphone could not be opened for humming.
struct HumError {
  enum class Kind { NoInputDevice, UnsupportedSampleFormat, StreamError };
  Kind kind = Kind::StreamError;
  std::string detail;  // the sample format's name, or the device's own text

  // "no input device available", "unsupported input sample format '{}'" or
  // "input stream error: {}".
  std::string message() const;

  bool operator==(const HumError&) const = default;
};

class HumStream {
 public:
  using Instant = std::chrono::steady_clock::time_point;

  // Captures the default input device in its default configuration.
  static std::expected<HumStream, HumError> start();

  // A stream over a running capture that feeds `ring` (through `hum::push_frames`)
  // at `sample_rate`; `start` builds one, tests hand in a ring they feed.
  HumStream(ostrel::record::CaptureStream capture, std::shared_ptr<hum::MonoRing> ring, std::uint32_t sample_rate);

  // Analyses `mono` as if it were being played from `started` on (the headless mode).
  static HumStream from_samples(std::vector<float> mono, std::uint32_t sample_rate, Instant started);

  // The pitch hummed at `now`, in semitones from A4 (fractional), smoothed over the
  // last `hum_smoothing` answers; none before a whole window has arrived, under the
  // `hum_gate` (which also forgets the earlier answers) or without a clear pitch.
  std::optional<double> detect(const settings::Settings& settings, Instant now);

  std::uint32_t sample_rate() const { return sample_rate_; }
  // Samples per analysis window: max(256, sample rate / 20).
  std::size_t window_length() const { return window_.size(); }

 private:
  struct Live {
    std::shared_ptr<hum::MonoRing> ring;
    ostrel::record::CaptureStream capture;  // after the ring: it stops before the ring goes
  };
  struct Preloaded {
    std::vector<float> samples;
    Instant started;
  };

  HumStream(std::variant<Live, Preloaded> source, std::uint32_t sample_rate);
  bool fill_window(Instant now);
  double remember(double semitone, std::uint64_t smoothing);

  std::variant<Live, Preloaded> source_;
  std::uint32_t sample_rate_;
  std::vector<double> window_;
  hum::McLeodDetector detector_;
  std::deque<double> history_;  // oldest first
};

namespace hum {

// Samples per analysis window at a sample rate: max(256, rate / 20).
std::size_t window_length(std::uint32_t sample_rate);

// The pitch of a frequency in semitones from A4 = 440 Hz.
double semitones_from_a4(double frequency);

}  // namespace hum

}  // namespace tavrin
