#pragma once
// A layer's volume, pan and low-pass cutoff bound to a song param.

#include <string>

namespace ostrel::song {

struct VolumeBinding {
  std::string param;
  // Multiplier applied to the param value.
  float scale = 1.0f;

  bool operator==(const VolumeBinding&) const = default;
};

struct PanBinding {
  std::string param;
  // Pan at param value 0 and at 1.
  float pan0 = 0.0f;
  float pan1 = 0.0f;

  // The pan for a param value, the value held within 0..1.
  float pan_at(float value) const;

  bool operator==(const PanBinding&) const = default;
};

struct CutoffBinding {
  std::string param;
  // Cutoff in Hz at param value 0 and at 1.
  float hz0 = 0.0f;
  float hz1 = 0.0f;

  // The cutoff for a param value, the value held within 0..1; never below 1 Hz.
  float cutoff_at(float value) const;

  bool operator==(const CutoffBinding&) const = default;
};

}  // namespace ostrel::song
