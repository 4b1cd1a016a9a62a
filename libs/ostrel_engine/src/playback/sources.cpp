/*
 * Plays samples held in memory at a fixed gain, from a cursor that counts single samples, not
 * frames.
 */
#include "ostrel/playback/sources.hpp"

#include <algorithm>
#include <cmath>

#include "tamsel/saturate.hpp"

namespace ostrel::playback {

float playable_gain(float gain) { return std::isfinite(gain) ? gain : 1.0f; }

// At least one channel is assumed, so the remainder below never divides by zero; 7 stereo samples
// are cut to 6.
BufferSource::BufferSource(std::vector<float> samples, std::uint16_t channels, std::uint32_t sample_rate,
                           float gain)
    : samples_(std::move(samples)),
      channels_(std::max<std::uint16_t>(channels, 1)),
      sample_rate_(sample_rate),
      gain_(playable_gain(gain)) {
  // Only whole frames play.
  samples_.resize(samples_.size() - samples_.size() % channels_);
}

std::size_t BufferSource::read(std::span<float> out, Retirer&) {
  const std::size_t count = std::min(out.size(), samples_.size() - cursor_);
  for (std::size_t i = 0; i < count; ++i) out[i] = samples_[cursor_ + i] * gain_;
  cursor_ += count;
  return count;
}

bool BufferSource::try_seek(Duration time) {
  const double seconds = seconds_of(time);
  const auto frame = tamsel::saturate_cast<std::uint64_t>(seconds * sample_rate_);
  const std::uint64_t frames = samples_.size() / channels_;
  // Times past the end land on the end, where the next read returns 0. At 44100 Hz stereo, 0.5 s
  // is frame 22050 and cursor 44100.
  cursor_ = static_cast<std::size_t>(std::min(frame, frames)) * channels_;
  return true;
}

}  // namespace ostrel::playback
