/*
 * Gives notes small differences in pitch and loudness that can be repeated: the name, start and
 * pitch of a note are hashed into a seed, and the seed is mixed into two hashes, one for the
 * detuning and one for the gain.
 */
#include <bit>
#include <cmath>

#include "ostrel/track/player/voices.hpp"

namespace ostrel::track::player::voices {
namespace {

constexpr std::uint32_t golden_step = 0x9E3779B9u;
constexpr std::uint32_t fnv_offset = 0x811C9DC5u;
constexpr std::uint32_t fnv_prime = 0x01000193u;

std::uint32_t mix_bits(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x21F0AAADu;
  x ^= x >> 15;
  x *= 0x735A2D97u;
  x ^= x >> 15;
  return x;
}

// A hash as a number in -1..1.
float signed_unit(std::uint32_t hash) {
  return static_cast<float>(hash) * 2.3283064e-10f * 2.0f - 1.0f;  // 2.3283064e-10 = 2^-32
}

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

Variation note_variation(const song::Sound& sound, std::uint32_t seed) {
  const std::uint32_t h1 = mix_bits(seed + golden_step);
  // Chained from h1, so that the gain does not simply follow the detuning.
  const std::uint32_t h2 = mix_bits(h1 + golden_step);
  return {finite_or(signed_unit(h1) * sound.detune, 0.0f),
          finite_or(1.0f + signed_unit(h2) * sound.vol_jitter, 1.0f)};
}

std::uint32_t variation_seed(std::string_view sound_name, float start, float pitch) {
  std::uint32_t hash = fnv_offset;
  for (const char c : sound_name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= fnv_prime;
  }
  // Without the rotation, a start equal to the pitch would cancel out and leave the name's hash
  // alone.
  return std::bit_cast<std::uint32_t>(start) ^ std::rotl(std::bit_cast<std::uint32_t>(pitch), 16) ^ hash;
}

}  // namespace ostrel::track::player::voices
