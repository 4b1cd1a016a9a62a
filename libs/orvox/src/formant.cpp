/*
 * A second-order recursive filter that can be tuned as a band-pass, notch, low-pass or high-pass.
 * Each tuning turns a frequency into an angle per sample, builds shared poles from it and adds the
 * zeros that make the shape. Tuning replaces the coefficients and leaves the past samples alone,
 * so a resonator can be retuned between calls of filter while a sound runs on.
 */
#include "orvox/formant.hpp"

#include <cmath>
#include <numbers>

namespace orvox::formant {
namespace {

// Used as 1 / (2Q) for Q = 1/sqrt(2), which has the same value as Q itself.
constexpr float butterworth = 0.70710677f;
constexpr float minimum_q = 0.1f;

// The frequency held to 1 .. 0.45 R (fmax/fmin send NaN to the bounds).
float held(float frequency, float sample_rate) { return std::fmin(std::fmax(frequency, 1.0f), 0.45f * sample_rate); }

// Radians per sample: 1000 Hz at 48000 Hz gives about 0.131. The 0.45 R ceiling keeps this below
// pi, so its sine and alpha stay positive.
float angle(float held_frequency, float sample_rate) {
  return 2.0f * std::numbers::pi_v<float> * held_frequency / sample_rate;
}

struct Angle {
  float cos;
  float alpha;
  float d;  // 1 + alpha
};

Angle resonant(float frequency, float bandwidth, float sample_rate) {
  const float f = held(frequency, sample_rate);
  const float w = angle(f, sample_rate);
  // Q is centre over bandwidth, 1000 Hz with 100 Hz giving 10. The floors stop a zero bandwidth
  // from dividing by zero and a very wide one from driving alpha above 5.
  const float q = std::fmax(f / std::fmax(bandwidth, 1.0f), minimum_q);
  const float alpha = std::sin(w) / (2.0f * q);
  return {std::cos(w), alpha, 1.0f + alpha};
}

Angle butterworth_angle(float frequency, float sample_rate) {
  const float w = angle(held(frequency, sample_rate), sample_rate);
  const float alpha = std::sin(w) * butterworth;
  return {std::cos(w), alpha, 1.0f + alpha};
}

// Dividing by d scales the leading feedback coefficient to 1, which is why filter has no a0.
Coefficients with_poles(const Angle& a, float b0, float b1, float b2) {
  return {b0, b1, b2, -2.0f * a.cos / a.d, (1.0f - a.alpha) / a.d};
}

}  // namespace

Resonator::Resonator(float frequency, float bandwidth, float sample_rate) { tune(frequency, bandwidth, sample_rate); }

Resonator Resonator::lowpass(float frequency, float sample_rate) {
  Resonator resonator;
  resonator.tune_lowpass(frequency, sample_rate);
  return resonator;
}

Resonator Resonator::highpass(float frequency, float sample_rate) {
  Resonator resonator;
  resonator.tune_highpass(frequency, sample_rate);
  return resonator;
}

void Resonator::tune(float frequency, float bandwidth, float sample_rate) {
  const Angle a = resonant(frequency, bandwidth, sample_rate);
  // Zeros at 0 Hz and at half the sample rate; the gain at the centre is 1 whatever the bandwidth.
  coefficients_ = with_poles(a, a.alpha / a.d, 0.0f, -a.alpha / a.d);
}

void Resonator::tune_notch(float frequency, float bandwidth, float sample_rate) {
  const Angle a = resonant(frequency, bandwidth, sample_rate);
  // The zeros sit exactly on the tuned frequency and cancel it, while the gain far from it returns
  // to 1.
  coefficients_ = with_poles(a, 1.0f / a.d, -2.0f * a.cos / a.d, 1.0f / a.d);
}

void Resonator::tune_lowpass(float frequency, float sample_rate) {
  const Angle a = butterworth_angle(frequency, sample_rate);
  const float side = (1.0f - a.cos) / (2.0f * a.d);
  coefficients_ = with_poles(a, side, (1.0f - a.cos) / a.d, side);
}

void Resonator::tune_highpass(float frequency, float sample_rate) {
  const Angle a = butterworth_angle(frequency, sample_rate);
  const float side = (1.0f + a.cos) / (2.0f * a.d);
  coefficients_ = with_poles(a, side, -(1.0f + a.cos) / a.d, side);
}

float Resonator::filter(float x) {
  const Coefficients& c = coefficients_;
  const float y = c.b0 * x + c.b1 * x1_ + c.b2 * x2_ - c.a1 * y1_ - c.a2 * y2_;
  // The older sample must be moved before the newer one is overwritten.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

std::array<Resonator, 2> presence_resonators(float formant_shift, float sample_rate) {
  return {Resonator(3400.0f * formant_shift, 200.0f, sample_rate),
          Resonator(4500.0f * formant_shift, 250.0f, sample_rate)};
}

}  // namespace orvox::formant
