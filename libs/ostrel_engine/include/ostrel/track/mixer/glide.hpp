#pragma once
// The live controls of one mixer layer, smoothed per frame: each frame moves a
// control 0.005 of the way to its target (a step is half done after about 138
// frames, 3 ms), so that changes never click.

#include <cstddef>
#include <optional>

#include "ostrel/track/mixer/meter.hpp"
#include "ostrel/track/mixer/shared.hpp"

namespace ostrel::track::mixer {

inline constexpr float glide_step = 0.005f;

struct StereoFrame {
  float left = 0.0f;
  float right = 0.0f;
};

struct PanGains {
  float left = 1.0f;
  float right = 1.0f;
};

// Constant-power pan normalised to 1 at the centre: -1 gives (1.4142135, 0), +1
// gives (0, 1.4142135). The pan is held within -1..1; one that is not a number is 0.
PanGains pan_gains(float pan);

class PanGlide {
 public:
  explicit PanGlide(float pan);
  // One frame's step toward the target pan; the gains are worked out again only
  // while the pan moves.
  PanGains advance(float target);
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

  SlotOutput advance(const SharedMix& shared, std::size_t index, StereoFrame input);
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
