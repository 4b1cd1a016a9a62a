#pragma once
// Test signals for pitch detection: a sine, a sawtooth and a vowel sung by the
// formant singer, mono at a given rate.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "orvox/sing/sing.hpp"

namespace tavrin::test {

inline std::vector<float> sine_wave(double frequency, double seconds, std::uint32_t rate, float amplitude = 0.5f) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
  }
  return samples;
}

inline std::vector<float> sawtooth_wave(double frequency, double seconds, std::uint32_t rate, float amplitude = 0.5f) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double phase = std::fmod(frequency * static_cast<double>(i) / rate, 1.0);
    samples[i] = amplitude * static_cast<float>(2.0 * phase - 1.0);
  }
  return samples;
}

// An "a" held at one pitch by the default voice (no vibrato).
inline std::vector<float> sung_vowel(double frequency, double seconds, std::uint32_t rate) {
  const auto f = static_cast<float>(frequency);
  const orvox::sing::Note note{f, f, static_cast<float>(seconds), orvox::vowel::Vowel::A};
  auto sung = orvox::sing::sing(std::span(&note, 1), orvox::voice::Voice{}, static_cast<float>(rate));
  return sung ? std::move(*sung) : std::vector<float>{};
}

// Each mono sample as both channels of a stereo frame.
inline std::vector<float> stereo_of(const std::vector<float>& mono) {
  std::vector<float> stereo;
  stereo.reserve(2 * mono.size());
  for (const float sample : mono) stereo.insert(stereo.end(), {sample, sample});
  return stereo;
}

// The bytes SDL's disk capture driver reads: stereo frames of 32-bit floats.
inline std::string raw_stereo_floats(const std::vector<float>& mono) {
  const std::vector<float> stereo = stereo_of(mono);
  std::string bytes(stereo.size() * sizeof(float), '\0');
  std::memcpy(bytes.data(), stereo.data(), bytes.size());
  return bytes;
}

struct PitchedSignal {
  std::string name;
  std::vector<float> (*make)(double frequency, double seconds, std::uint32_t rate);
};

inline const std::vector<PitchedSignal>& pitched_signals() {
  static const std::vector<PitchedSignal> signals{
      {"sine", [](double f, double s, std::uint32_t r) { return sine_wave(f, s, r); }},
      {"sawtooth", [](double f, double s, std::uint32_t r) { return sawtooth_wave(f, s, r); }},
      {"sung vowel", sung_vowel},
  };
  return signals;
}

}  // namespace tavrin::test
