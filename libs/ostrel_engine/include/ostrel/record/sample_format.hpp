#pragma once
// The sample encodings an audio input device can deliver, and the conversion of
// the integer ones to 32-bit float.

#include <cstdint>
#include <string>

namespace ostrel::record {

struct SampleFormat {
  enum class Kind { SignedInteger, UnsignedInteger, Float };

  Kind kind = Kind::Float;
  std::uint8_t bits = 32;

  // Short name of the encoding: "f32", "i16", "u16", "i32", "u8"...
  std::string name() const;

  bool operator==(const SampleFormat&) const = default;
};

inline constexpr SampleFormat float_32{SampleFormat::Kind::Float, 32};
inline constexpr SampleFormat signed_16{SampleFormat::Kind::SignedInteger, 16};
inline constexpr SampleFormat unsigned_16{SampleFormat::Kind::UnsignedInteger, 16};

// Float samples pass unchanged.
constexpr float to_float(float sample) { return sample; }

// A signed 16-bit sample on the float scale: 32767 is 1.0, -32768 a little below -1.0.
constexpr float to_float(std::int16_t sample) { return static_cast<float>(sample) / 32767.0F; }

// An unsigned 16-bit sample on the float scale: 0 is -1.0 and 65535 is 1.0.
constexpr float to_float(std::uint16_t sample) { return (static_cast<float>(sample) - 32767.5F) / 32767.5F; }

}  // namespace ostrel::record
