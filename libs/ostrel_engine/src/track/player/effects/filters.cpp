// The one-pole filters: low-pass, high-pass and the two-band eq built on the
// low-pass.

#include <algorithm>
#include <cmath>
#include <limits>

#include "effect_numbers.hpp"
#include "ostrel/track/player/effects.hpp"

namespace ostrel::track::player::effects {
namespace {

// Gains beyond this could turn an ordinary sample into an infinity; an infinite
// cut or boost is taken as this far. A gain that is not a number is 0 dB.
constexpr float loudest_db = 240.0f;
constexpr float flat_tolerance = std::numeric_limits<float>::epsilon();

float gain_of_db(float db) {
  if (std::isnan(db)) return 1.0f;
  return std::pow(10.0f, std::clamp(db, -loudest_db, loudest_db) / 20.0f);
}

// s + c (x - s), as (1 - c) s + c x: one product and one sum depend on the last
// state instead of a difference, a product and a sum.
float smooth(float state, float coefficient, float input) {
  return (1.0f - coefficient) * state + coefficient * input;
}

}  // namespace

Lowpass::Lowpass(double cutoff, float sample_rate) : coefficient(detail::pole_coefficient(cutoff, sample_rate)) {}

StereoFrame Lowpass::process(StereoFrame input) {
  state = {smooth(state.left, coefficient, input.left), smooth(state.right, coefficient, input.right)};
  return state;
}

void Lowpass::process_block(std::span<StereoFrame> frames) { detail::process_frames(*this, frames); }

void Lowpass::keep_state_finite() { state = detail::finite_frame(state); }

Highpass::Highpass(double cutoff, float sample_rate) : coefficient(detail::pole_coefficient(cutoff, sample_rate)) {}

StereoFrame Highpass::process(StereoFrame input) {
  const float keep = 1.0f - coefficient;
  const StereoFrame output{keep * (previous_output.left + input.left - previous_input.left),
                           keep * (previous_output.right + input.right - previous_input.right)};
  previous_output = output;
  previous_input = input;
  return output;
}

void Highpass::process_block(std::span<StereoFrame> frames) { detail::process_frames(*this, frames); }

void Highpass::keep_state_finite() { previous_output = detail::finite_frame(previous_output); }

Eq::Eq(const song::Effect::Eq& effect, float sample_rate)
    : below((static_cast<double>(effect.low_freq) + static_cast<double>(effect.high_freq)) / 2.0, sample_rate),
      high_gain(gain_of_db(effect.high_db)),
      low_minus_high(gain_of_db(effect.low_db) - high_gain) {}

bool Eq::is_flat(const song::Effect::Eq& effect) {
  return std::fabs(gain_of_db(effect.low_db) - 1.0f) < flat_tolerance &&
         std::fabs(gain_of_db(effect.high_db) - 1.0f) < flat_tolerance;
}

StereoFrame Eq::process(StereoFrame input) {
  const StereoFrame low = below.process(input);
  return {input.left * high_gain + low.left * low_minus_high, input.right * high_gain + low.right * low_minus_high};
}

void Eq::process_block(std::span<StereoFrame> frames) { detail::process_frames(*this, frames); }

void Eq::keep_state_finite() { below.keep_state_finite(); }

}  // namespace ostrel::track::player::effects
