#include "ostrel/track/mixer/glide.hpp"

#include <algorithm>
#include <cmath>

namespace ostrel::track::mixer {

namespace {

constexpr float quarter_pi = 0.7853982f;
constexpr float minus_two_pi = -6.2831855f;

// Sine and cosine of |x| <= π/4 by their series, closer than 1e-7 there; a moving pan
// needs them every frame, and the library's are several times slower.
float sine_near_zero(float x) {
  const float x2 = x * x;
  return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 / 362880.0f))));
}

float cosine_near_zero(float x) {
  const float x2 = x * x;
  return 1.0f + x2 * (-0.5f + x2 * (1.0f / 24.0f + x2 * (-1.0f / 720.0f + x2 / 40320.0f)));
}

}  // namespace

PanGains pan_gains(float pan) {
  // With θ = (pan + 1)·π/4 = π/4 + x: cos θ / cos(π/4) = cos x − sin x and
  // sin θ / cos(π/4) = cos x + sin x.
  const float x = std::clamp(pan_target(pan), -1.0f, 1.0f) * quarter_pi;
  const float cosine = cosine_near_zero(x);
  const float sine = sine_near_zero(x);
  return {std::max(cosine - sine, 0.0f), std::max(cosine + sine, 0.0f)};
}

PanGlide::PanGlide(float pan) : pan_(pan_target(pan)), gains_(pan_gains(pan_)) {}

float lowpass_coefficient(float cutoff_hz) {
  const float cutoff = std::isnan(cutoff_hz) ? 0.0f : std::max(cutoff_hz, 0.0f);
  return 1.0f - std::exp(minus_two_pi * cutoff / static_cast<float>(mix_rate));
}

LayerSlot::LayerSlot(const SharedMix& shared, std::size_t index)
    : volume_(volume_target(shared.layer_volume(index))), pan_(shared.layer_pan(index)) {
  const float cutoff = shared.layer_cutoff(index);
  if (cutoff > 0.0f) lowpass_ = Lowpass{{}, lowpass_coefficient(cutoff), cutoff, lowpass_coefficient(cutoff)};
}

bool LayerSlot::rests(const SharedMix& shared, std::size_t index) const {
  const float volume = volume_target(shared.layer_volume(index));
  if (glided(volume_, volume) != volume_ || !pan_.rests(shared.layer_pan(index))) return false;
  if (!lowpass_) return true;
  const Lowpass& filter = *lowpass_;
  return shared.layer_cutoff(index) == filter.cutoff && glided(filter.coefficient, filter.target) == filter.coefficient &&
         filter.state.left == 0.0f && filter.state.right == 0.0f;
}

void LayerSlot::clear_lowpass() {
  if (lowpass_) lowpass_->state = {};
}

}  // namespace ostrel::track::mixer
