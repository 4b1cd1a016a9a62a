/*
 * Turns humming, captured live or preloaded as mono samples, into semitones relative to A4. Each
 * detect call fills window_ from whichever source is held, rejects it if too quiet, asks the
 * detector for a frequency and returns the median of recent results. window_ is overwritten by
 * each successful fill, while history_ carries over between calls.
 */
#include "tavrin/hum/hum_stream.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <utility>

#include "ostrel/record/sample_format.hpp"
#include "tamsel/saturate.hpp"

namespace tavrin {

namespace {

using ostrel::record::CaptureDevice;
using ostrel::record::CaptureDeviceError;

constexpr std::size_t shortest_window = 256;
constexpr std::uint32_t windows_per_second = 20;
constexpr double a4_frequency = 440.0;

HumError stream_error(std::string detail) { return {HumError::Kind::StreamError, std::move(detail)}; }

// Only a missing input device keeps its own kind; other device errors become stream errors
// carrying their message.
HumError from_device(const CaptureDeviceError& error) {
  if (error.kind == CaptureDeviceError::Kind::NoInputDevice) return {HumError::Kind::NoInputDevice, {}};
  return stream_error(error.message());
}

double root_mean_square(std::span<const double> window) {
  double sum = 0.0;
  for (const double x : window) sum += x * x;
  // An empty window counts as silence, which avoids dividing zero by zero.
  return window.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(window.size()));
}

}  // namespace

std::string HumError::message() const {
  switch (kind) {
    case Kind::NoInputDevice:
      return "no input device available";
    case Kind::UnsupportedSampleFormat:
      return "unsupported input sample format '" + detail + "'";
    case Kind::StreamError:
      return "input stream error: " + detail;
  }
  return detail;
}

namespace hum {

std::size_t window_length(std::uint32_t sample_rate) {
  // A twentieth of a second, but at least 256 samples: 48000 Hz gives 2400, while 4000 Hz would
  // give 200 and is raised to 256.
  return std::max<std::size_t>(shortest_window, sample_rate / windows_per_second);
}

// Twelve per octave: 880 Hz gives 12 and 220 Hz gives -12. The frequency must be above zero, which
// detect checks first.
double semitones_from_a4(double frequency) { return 12.0 * std::log2(frequency / a4_frequency); }

}  // namespace hum

std::expected<HumStream, HumError> HumStream::start() {
  const auto device = CaptureDevice::open_default();
  if (!device) return std::unexpected(from_device(device.error()));
  const auto config = device->default_config();
  if (!config) return std::unexpected(from_device(config.error()));
  // Every window and pitch is measured against the rate: a device that reports none
  // cannot be analysed.
  if (config->sample_rate == 0) return std::unexpected(stream_error("the input device reports a sample rate of 0 Hz"));
  if (!ostrel::record::delivers_blocks_of(config->format)) {
    return std::unexpected(HumError{HumError::Kind::UnsupportedSampleFormat, config->format.name()});
  }
  // Sized by the same function as window_, so the ring and the analysis window agree in length.
  auto ring = std::make_shared<hum::MonoRing>(hum::window_length(config->sample_rate));
  // A device reporting 0 channels is treated as mono.
  const std::size_t channels = std::max<std::size_t>(config->channels, 1);
  // The callback holds a bare pointer to the ring, so the ring must outlive the capture. It is
  // declared first here, and Live later keeps both together.
  auto capture = device->start_stream(
      *config,
      [feed = ring.get(), channels](const ostrel::record::InputBlock& block) { hum::push_frames(*feed, block, channels); },
      // A running stream's errors only end its input; the last window stays.
      [](const CaptureDeviceError&) {});
  if (!capture) return std::unexpected(from_device(capture.error()));
  return HumStream(std::move(*capture), std::move(ring), config->sample_rate);
}

HumStream::HumStream(ostrel::record::CaptureStream capture, std::shared_ptr<hum::MonoRing> ring,
                     std::uint32_t sample_rate)
    : HumStream(Live{std::move(ring), std::move(capture)}, sample_rate) {}

HumStream HumStream::from_samples(std::vector<float> mono, std::uint32_t sample_rate, Instant started) {
  return HumStream(Preloaded{std::move(mono), started}, sample_rate);
}

// detector_ takes its sizes from window_, so window_ must be declared ahead of it in the class.
HumStream::HumStream(std::variant<Live, Preloaded> source, std::uint32_t sample_rate)
    : source_(std::move(source)),
      sample_rate_(sample_rate),
      window_(hum::window_length(sample_rate)),
      detector_(window_.size(), window_.size()) {}

bool HumStream::fill_window(Instant now) {
  if (const auto* live = std::get_if<Live>(&source_)) return live->ring->copy_newest(window_);
  const auto& preloaded = std::get<Preloaded>(source_);
  const double seconds = std::chrono::duration<double>(now - preloaded.started).count();
  const auto position = tamsel::saturate_cast<std::size_t>(static_cast<double>(sample_rate_) * seconds);
  // Too early for a full window, or past the end of the samples. At 48000 Hz, half a second after
  // the start, position is 24000 and samples 21600 to 23999 are copied.
  if (position < window_.size() || position > preloaded.samples.size()) return false;
  std::copy(preloaded.samples.begin() + static_cast<std::ptrdiff_t>(position - window_.size()),
            preloaded.samples.begin() + static_cast<std::ptrdiff_t>(position), window_.begin());
  return true;
}

// Keeps the newest smoothing values, at least one, and returns their median, so a single stray
// pitch does not show. With an even count the upper middle value is taken: 1, 2, 3, 4 gives 3.
double HumStream::remember(double semitone, std::uint64_t smoothing) {
  history_.push_back(semitone);
  while (history_.size() > std::max<std::uint64_t>(smoothing, 1)) history_.pop_front();
  std::vector<double> sorted(history_.begin(), history_.end());
  // A strong order ranks NaN as well, where plain < would break the ordering std::sort relies on.
  std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
  return sorted[sorted.size() / 2];
}

std::optional<double> HumStream::detect(const settings::Settings& settings, Instant now) {
  if (!fill_window(now)) return std::nullopt;
  // Falling below the gate ends the note: the history is cleared so that the next note's median is
  // not mixed with the old pitch. A level equal to the gate passes.
  if (static_cast<double>(settings.hum_gate) > root_mean_square(window_)) {
    history_.clear();
    return std::nullopt;
  }
  const auto frequency = detector_.pitch(window_, sample_rate_, settings.hum_power, settings.hum_clarity);
  // Written as a negation so that NaN is rejected along with zero and negative values. The history
  // is kept here, so a window without a clear pitch does not restart the smoothing.
  if (!frequency || !(*frequency > 0.0)) return std::nullopt;
  return remember(hum::semitones_from_a4(*frequency), settings.hum_smoothing);
}

}  // namespace tavrin
