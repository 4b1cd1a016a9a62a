/*
 * Converts colours between 8-bit channels, packed 32-bit values and hue, saturation and value, and
 * compares them by luminance. Hue and saturation are worked out on linear channels while the value
 * is kept gamma-encoded, so to_hsv and to_rgb decode on the way in and encode on the way out.
 * blend mixes the encoded bytes directly.
 */
#include "brevik/accent/colour.hpp"

#include <algorithm>
#include <cmath>

#include "tamsel/saturate.hpp"

namespace brevik::accent {

namespace {

float linear_from_gamma(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

float gamma_from_linear(float l) { return l <= 0.0031308f ? 12.92f * l : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f; }

std::uint8_t round_half_up(float value) {
  return tamsel::saturate_cast<std::uint8_t>(std::floor(value + 0.5f));
}

// The gamma curve with its constants multiplied by 255, so 0.5 gives about 187.5 and then 188.
// Input at or below zero ends at 0; input above one, and NaN, which fails every comparison, ends
// at 255.
std::uint8_t byte_from_linear(float l) {
  if (l <= 0.0f) return 0;
  if (l <= 0.0031308f) return round_half_up(3294.6f * l);
  if (l <= 1.0f) return round_half_up(269.025f * std::pow(l, 1.0f / 2.4f) - 14.025f);
  return 255;
}

// The sRGB transfer function written for 8-bit values.
float linear_from_byte(std::uint8_t c) {
  return c <= 10 ? static_cast<float>(c) / 3294.6f : std::pow((static_cast<float>(c) + 14.025f) / 269.025f, 2.4f);
}

struct Linear {
  float r;
  float g;
  float b;
};

// The six-sector conversion of hue, saturation and value to linear channels.
Linear hsv_to_linear(float h, float s, float v) {
  // Hue is cyclic: 1.25 becomes 0.25 and -0.1 becomes 0.9.
  h = h - std::floor(h);
  s = std::clamp(s, 0.0f, 1.0f);
  const float sector = h * 6.0f;
  // A tiny negative hue can round to exactly 1 after wrapping, which makes the sector 6. The cap
  // keeps it in the last sector with f at 1, where q equals p and the result is the red of hue 0.
  const int index = std::min(static_cast<int>(sector), 5);
  const float f = sector - static_cast<float>(index);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - f * s);
  const float t = v * (1.0f - (1.0f - f) * s);
  switch (index) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

}  // namespace

// Red sits in the lowest byte, so {1, 2, 3, 4} packs to 0x04030201.
std::uint32_t Rgba::packed() const {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16 |
         static_cast<std::uint32_t>(a) << 24;
}

Rgba Rgba::unpacked(std::uint32_t packed) {
  return {static_cast<std::uint8_t>(packed & 0xFFu), static_cast<std::uint8_t>((packed >> 8) & 0xFFu),
          static_cast<std::uint8_t>((packed >> 16) & 0xFFu), static_cast<std::uint8_t>((packed >> 24) & 0xFFu)};
}

Rgba to_rgb(const Hsv& colour) {
  const Linear linear = hsv_to_linear(colour.h, colour.s, linear_from_gamma(colour.v));
  return {byte_from_linear(linear.r), byte_from_linear(linear.g), byte_from_linear(linear.b), 255};
}

Hsv to_hsv(const Rgba& colour) {
  const float r = linear_from_gamma(static_cast<float>(colour.r) / 255.0f);
  const float g = linear_from_gamma(static_cast<float>(colour.g) / 255.0f);
  const float b = linear_from_gamma(static_cast<float>(colour.b) / 255.0f);
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float range = max - min;
  float h = 0.0f;
  // A grey has no range to divide by and keeps hue 0. Otherwise the largest channel picks the
  // third of the circle; magenta ties red with blue, takes the red case, gets -1/6 and wraps to
  // 5/6.
  if (range > 0.0f) {
    if (max == r) {
      h = (g - b) / (6.0f * range);
      if (h < 0.0f) h += 1.0f;
    } else if (max == g) {
      h = (b - r) / (6.0f * range) + 1.0f / 3.0f;
    } else {
      h = (r - g) / (6.0f * range) + 2.0f / 3.0f;
    }
  }
  const float s = max == 0.0f ? 0.0f : 1.0f - min / max;
  return {h, s, gamma_from_linear(max)};
}

float luminance(const Rgba& colour) {
  return 0.2126f * linear_from_byte(colour.r) + 0.7152f * linear_from_byte(colour.g) +
         0.0722f * linear_from_byte(colour.b);
}

// The order of the arguments does not matter. The 0.05 keeps the divisor above zero for black:
// white against black is 1.05 / 0.05 = 21.
float contrast(float luminance_a, float luminance_b) {
  return (std::max(luminance_a, luminance_b) + 0.05f) / (std::min(luminance_a, luminance_b) + 0.05f);
}

float contrast(const Rgba& a, const Rgba& b) { return contrast(luminance(a), luminance(b)); }

// Alpha is mixed like the other channels. The fraction is not limited, but each result is.
Rgba blend(const Rgba& from, const Rgba& to, float fraction) {
  const auto mix = [&](std::uint8_t own, std::uint8_t other) {
    const float value = (1.0f - fraction) * static_cast<float>(own) + fraction * static_cast<float>(other) + 0.5f;
    return tamsel::saturate_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

}  // namespace brevik::accent
