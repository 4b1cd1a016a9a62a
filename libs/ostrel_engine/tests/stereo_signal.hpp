#pragma once
// Test signals and measurements on interleaved stereo buffers at 44100 frames/s.

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace ostrel::testing {

inline constexpr float test_rate = 44100.0f;

// One frame of `left`, `right` at frame 0, silence after it.
inline std::vector<float> stereo_impulse(std::size_t frames, float left = 1.0f, float right = 1.0f) {
  std::vector<float> buffer(2 * frames, 0.0f);
  if (frames > 0) {
    buffer[0] = left;
    buffer[1] = right;
  }
  return buffer;
}

inline std::vector<float> stereo_constant(std::size_t frames, float value) {
  return std::vector<float>(2 * frames, value);
}

// The same sine on both channels.
inline std::vector<float> stereo_sine(double hz, std::size_t frames, double amplitude = 1.0) {
  std::vector<float> buffer(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto value = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) /
                                                               test_rate));
    buffer[2 * i] = value;
    buffer[2 * i + 1] = value;
  }
  return buffer;
}

inline float sample_at(const std::vector<float>& buffer, std::size_t frame, std::size_t channel = 0) {
  return buffer[2 * frame + channel];
}

// The root mean square of one channel from frame `from` to the end.
inline double channel_rms(const std::vector<float>& buffer, std::size_t from, std::size_t channel = 0) {
  double sum = 0.0;
  std::size_t count = 0;
  for (std::size_t i = 2 * from + channel; i < buffer.size(); i += 2, ++count) sum += double(buffer[i]) * buffer[i];
  return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

// The gain of a one-pole low-pass y += c (x - y) at a frequency, from its transfer
// function c / (1 - (1 - c) e^-jw).
inline double one_pole_lowpass_gain(double coefficient, double hz) {
  const double w = 2.0 * std::numbers::pi * hz / test_rate;
  return coefficient / std::abs(1.0 - (1.0 - coefficient) * std::polar(1.0, -w));
}

// The gain of a one-pole high-pass y = a (y_prev + x - x_prev), a = 1 - c, at a
// frequency, from its transfer function a (1 - e^-jw) / (1 - a e^-jw).
inline double one_pole_highpass_gain(double coefficient, double hz) {
  const double w = 2.0 * std::numbers::pi * hz / test_rate;
  const double a = 1.0 - coefficient;
  return a * std::abs(1.0 - std::polar(1.0, -w)) / std::abs(1.0 - a * std::polar(1.0, -w));
}

// 1 - exp(-2π fc / fs), the coefficient of a one-pole filter at a cutoff.
inline double one_pole_coefficient(double cutoff) {
  return 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / test_rate);
}

}  // namespace ostrel::testing
