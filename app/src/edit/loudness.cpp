/*
 * Maps a slider from 0 to 1 onto 40 dB of gain and back, with 0 as true silence: 0.5 is -20 dB, a
 * gain of 0.1.
 */
#include "tavrin/edit/loudness.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin::loudness {

namespace {

constexpr float range_db = 40.0f;

}  // namespace

float gain_for_slider(float position) {
  // std::fmax turns NaN into 0, which std::clamp alone would let through.
  const float s = std::clamp(std::fmax(position, 0.0f), 0.0f, 1.0f);
  if (s == 0.0f) return 0.0f;
  return std::pow(10.0f, (s - 1.0f) * range_db / 20.0f);
}

float slider_for_gain(float gain) {
  if (!(gain > 0.0f)) return 0.0f;
  return std::clamp(std::log10(gain) * 20.0f / range_db + 1.0f, 0.0f, 1.0f);
}

}  // namespace tavrin::loudness
