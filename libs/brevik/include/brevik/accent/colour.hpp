#pragma once
// 8-bit sRGB colours and the HSV form the accent rules work in: the value of an HSV
// colour is gamma-encoded, while hue and saturation act on linear light.

#include <cstdint>

namespace brevik::accent {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  static Rgba grey(std::uint8_t level) { return {level, level, level, 255}; }
  bool operator==(const Rgba&) const = default;
  // Dear ImGui's packed form, and back.
  std::uint32_t packed() const;
  static Rgba unpacked(std::uint32_t packed);
};

struct Hsv {
  float h = 0.0f;  // turns
  float s = 0.0f;
  float v = 0.0f;  // gamma-encoded
};

Rgba to_rgb(const Hsv& colour);
Hsv to_hsv(const Rgba& colour);

// Relative luminance of the linearised channels.
float luminance(const Rgba& colour);
float contrast(float luminance_a, float luminance_b);
float contrast(const Rgba& a, const Rgba& b);

// Channel by channel (alpha included), `fraction` of the way from `from` to `to`,
// rounded half up.
Rgba blend(const Rgba& from, const Rgba& to, float fraction);

}  // namespace brevik::accent
