#pragma once
// The bytes of small WAV files written sample by sample, and signals to fill
// them with, for the decoding and sample tests.

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace ostrel::testing {

namespace wav_detail {

inline void put_u16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

inline void put_u32(std::string& out, std::uint32_t value) {
  put_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

inline std::string header(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                          std::uint32_t data_bytes) {
  std::string out = "RIFF";
  put_u32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, format);
  put_u16(out, channels);
  put_u32(out, rate);
  put_u32(out, rate * channels * bits / 8);
  put_u16(out, static_cast<std::uint16_t>(channels * bits / 8));
  put_u16(out, bits);
  out += "data";
  put_u32(out, data_bytes);
  return out;
}

}  // namespace wav_detail

// A WAV file of 32-bit float samples, interleaved when there are several channels.
inline std::string float_wav(const std::vector<float>& samples, std::uint16_t channels = 1,
                             std::uint32_t rate = 44100) {
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 4);
  std::string out = wav_detail::header(3, channels, rate, 32, bytes);
  for (const float sample : samples) {
    wav_detail::put_u32(out, std::bit_cast<std::uint32_t>(sample));
  }
  return out;
}

// A WAV file of signed 16-bit samples.
inline std::string pcm16_wav(const std::vector<std::int16_t>& samples, std::uint16_t channels = 1,
                             std::uint32_t rate = 44100) {
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = wav_detail::header(1, channels, rate, 16, bytes);
  for (const std::int16_t sample : samples) wav_detail::put_u16(out, static_cast<std::uint16_t>(sample));
  return out;
}

// `frames` samples of a sine of the given period in frames and amplitude.
inline std::vector<float> sine(std::size_t frames, double period, double amplitude = 1.0) {
  std::vector<float> out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    out[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / period));
  }
  return out;
}

// 0, 1, 2 ... scaled, so that a sample's value tells where it came from.
inline std::vector<float> ramp(std::size_t frames, float step) {
  std::vector<float> out(frames);
  for (std::size_t i = 0; i < frames; ++i) out[i] = static_cast<float>(i) * step;
  return out;
}

}  // namespace ostrel::testing
