#include "ostrel/track/mixer/glide.hpp"

#include <algorithm>
#include <cmath>

namespace ostrel::track::mixer {

namespace {

constexpr float quarter_pi = 0.7853982f;
constexpr float centre_gain = 0.70710677f;
constexpr float minus_two_pi = -6.2831855f;

// Targets read from the shared state, so that a value that slipped in unchecked
// still never reaches a buffer.
float volume_target(float volume) { return std::isfinite(volume) ? volume : 1.0f; }
float pan_target(float pan) { return std::isnan(pan) ? 0.0f : pan; }

}  // namespace

PanGains pan_gains(float pan) {
  const float held = std::clamp(pan_target(pan), -1.0f, 1.0f);
  const float angle = (held + 1.0f) * quarter_pi;
  return {std::cos(angle) / centre_gain, std::sin(angle) / centre_gain};
}

PanGlide::PanGlide(float pan) : pan_(pan_target(pan)), gains_(pan_gains(pan_)) {}

PanGains PanGlide::advance(float target) {
  const float next = pan_ + (pan_target(target) - pan_) * glide_step;
  if (next != pan_) {
    pan_ = next;
    gains_ = pan_gains(pan_);
  }
  return gains_;
}

float lowpass_coefficient(float cutoff_hz) {
  const float cutoff = std::isnan(cutoff_hz) ? 0.0f : std::max(cutoff_hz, 0.0f);
  return 1.0f - std::exp(minus_two_pi * cutoff / static_cast<float>(mix_rate));
}

LayerSlot::LayerSlot(const SharedMix& shared, std::size_t index)
    : volume_(volume_target(shared.layer_volume(index))), pan_(shared.layer_pan(index)) {
  const float cutoff = shared.layer_cutoff(index);
  if (cutoff > 0.0f) lowpass_ = Lowpass{{}, lowpass_coefficient(cutoff)};
}

SlotOutput LayerSlot::advance(const SharedMix& shared, std::size_t index, StereoFrame input) {
  volume_ += (volume_target(shared.layer_volume(index)) - volume_) * glide_step;
  const PanGains gains = pan_.advance(shared.layer_pan(index));
  if (lowpass_) {
    Lowpass& filter = *lowpass_;
    filter.coefficient += (lowpass_coefficient(shared.layer_cutoff(index)) - filter.coefficient) * glide_step;
    filter.state.left += filter.coefficient * (input.left - filter.state.left);
    filter.state.right += filter.coefficient * (input.right - filter.state.right);
    input = filter.state;
  }
  return {input, volume_, gains};
}

void LayerSlot::clear_lowpass() {
  if (lowpass_) lowpass_->state = {};
}

}  // namespace ostrel::track::mixer
