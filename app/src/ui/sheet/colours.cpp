/*
 * Gives names steady colours: a hash of the text picks one of 360 hues, and from_hue turns that
 * hue into opaque RGB with a fixed chroma and offset, so equal input gives an equal colour.
 */
#include "tavrin/ui/sheet/colours.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin::ui::sheet::draw {

namespace {

constexpr std::uint32_t fnv_basis = 2166136261u;
constexpr std::uint32_t fnv_prime = 16777619u;

std::uint8_t channel_byte(float channel, float offset) {
  return static_cast<std::uint8_t>(std::clamp((channel + offset) * 255.0f, 0.0f, 255.0f));
}

// A colour from a hue in sixths (0 ≤ hue < 6), its chroma and the offset added to
// every channel.
Rgba from_hue(float hue, float chroma, float offset) {
  const int sector = static_cast<int>(hue);
  // The middle channel rises and falls between the sector's ends: hue 1.5 gives x = half the
  // chroma.
  const float x = chroma * (1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f));
  float r = 0.0f, g = 0.0f, b = 0.0f;
  switch (sector) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
  }
  return {channel_byte(r, offset), channel_byte(g, offset), channel_byte(b, offset), 255};
}

float hue_of(std::uint32_t hash) { return static_cast<float>(hash % 360u) / 60.0f; }

}  // namespace

std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = fnv_basis;
  // Without the cast to an unsigned byte, a negative char would be sign-extended and change the
  // hash's upper bits.
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * fnv_prime;
  return hash;
}

Rgba note_color(std::uint64_t layer, std::string_view sound) {
  // The layer enters before a last multiplication, so one sound gets differing hashes on different
  // layers.
  const std::uint32_t mixed = (fnv1a(sound) ^ static_cast<std::uint32_t>(layer)) * fnv_prime;
  return from_hue(hue_of(mixed), 0.51f, 0.34f);
}

Rgba motif_color(std::string_view name) {
  const float hue = name.empty() ? 61.0f / 60.0f : hue_of(fnv1a(name));
  return from_hue(hue, 0.46f, 0.46f);
}

}  // namespace tavrin::ui::sheet::draw
