#pragma once
// The live controls of one mixer layer, smoothed per frame: each frame moves a
// control 0.005 of the way to its target (a step is half done after about 138
// frames, 3 ms), so that changes never click.

#include <cmath>
#include <cstddef>
#include <optional>

#include "ostrel/track/mixer/meter.hpp"
#include "ostrel/track/mixer/shared.hpp"

namespace ostrel::track::mixer {

inline constexpr float glide_step = 0.005f;

// One frame's step of a control toward its target.
inline float glided(float value, float target) { return value + (target - value) * glide_step; }

struct StereoFrame {
  float left = 0.0f;
  float right = 0.0f;
};

struct PanGains {
  float left = 1.0f;
  float right = 1.0f;
};

// Targets read from the shared state, so that a value that slipped in unchecked
// still never reaches a buffer.
inline float volume_target(float volume) { return std::isfinite(volume) ? volume : 1.0f; }
inline float pan_target(float pan) { return std::isnan(pan) ? 0.0f : pan; }

// Constant-power pan normalised to 1 at the centre: -1 gives (1.4142135, 0), +1
// gives (0, 1.4142135). The pan is held within -1..1; one that is not a number is 0.
PanGains pan_gains(float pan);

class PanGlide {
 public:
  explicit PanGlide(float pan);
  // One frame's step toward the target pan; the gains are worked out again only
  // while the pan moves.
  PanGains advance(float target) {
    const float next = glided(pan_, pan_target(target));
    if (next != pan_) {
      pan_ = next;
      gains_ = pan_gains(pan_);
    }
    return gains_;
  }
  // Whether a step toward the target would leave the pan where it is.
  bool rests(float target) const { return glided(pan_, pan_target(target)) == pan_; }
  float pan() const { return pan_; }

 private:
  float pan_;
  PanGains gains_;
};

// The coefficient of a one-pole lowpass at the cutoff, at 44100 Hz.
float lowpass_coefficient(float cutoff_hz);

struct Lowpass {
  StereoFrame state;
  float coefficient = 0.0f;
  // The coefficient of the cutoff last read, worked out again only when it changes.
  float cutoff = 0.0f;
  float target = 0.0f;
};

// What one frame of a layer contributes before it is summed.
struct SlotOutput {
  StereoFrame frame;
  float gain = 1.0f;
  PanGains gains;
};

// Smoothed volume, pan and (for a layer built with one) lowpass of one layer, and
// the meter of what it contributes.
class LayerSlot {
 public:
  // Starts from the layer's values in the shared state; the layer has a lowpass when
  // its cutoff there is above 0.
  LayerSlot(const SharedMix& shared, std::size_t index);

  SlotOutput advance(const SharedMix& shared, std::size_t index, StereoFrame input) {
    volume_ = glided(volume_, volume_target(shared.layer_volume(index)));
    const PanGains gains = pan_.advance(shared.layer_pan(index));
    if (lowpass_) {
      Lowpass& filter = *lowpass_;
      const float cutoff = shared.layer_cutoff(index);
      if (cutoff != filter.cutoff) {
        filter.cutoff = cutoff;
        filter.target = lowpass_coefficient(cutoff);
      }
      filter.coefficient = glided(filter.coefficient, filter.target);
      filter.state.left += filter.coefficient * (input.left - filter.state.left);
      filter.state.right += filter.coefficient * (input.right - filter.state.right);
      input = filter.state;
    }
    return {input, volume_, gains};
  }
  // Whether a frame of silence would leave the slot as it is and add nothing: its
  // controls have reached their targets and its lowpass holds nothing.
  bool rests(const SharedMix& shared, std::size_t index) const;
  // The lowpass forgets its past (the coefficient stays).
  void clear_lowpass();

  float volume() const { return volume_; }
  float pan() const { return pan_.pan(); }
  const std::optional<Lowpass>& lowpass() const { return lowpass_; }
  Accumulator& meter() { return meter_; }

 private:
  std::optional<Lowpass> lowpass_;
  float volume_;
  PanGlide pan_;
  Accumulator meter_;
};

}  // namespace ostrel::track::mixer
