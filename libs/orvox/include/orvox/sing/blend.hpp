#pragma once
// The acoustic target of one phoneme: its frication noise band, nasal notch, three
// formants and the mix of voice, aspiration and level. The singer glides every
// number from one phoneme's target to the next.

#include <array>

#include "orvox/formant.hpp"
#include "orvox/phoneme.hpp"

namespace orvox::sing {

struct Blend {
  float noise_highpass = 0.0f;  // Hz
  float noise_lowpass = 0.0f;   // Hz
  float noise_peak = 0.0f;      // Hz
  float noise_peak_bandwidth = 0.0f;
  float noise_peak_gain = 0.0f;
  float noise_level = 0.0f;  // the frication noise
  float nasal_notch = 0.0f;  // Hz
  float nasal_depth = 0.0f;  // 1 = notch on
  std::array<formant::Formant, 3> formants;  // F1 to F3
  float voicing = 0.0f;
  float aspiration = 0.0f;
  float amplitude = 0.0f;
  float voiced_frication = 0.0f;

  // The target with the formant frequencies (and the nasal notch of m, n and q)
  // multiplied by the formant shift.
  static Blend of(phoneme::Phoneme phoneme, float formant_shift);

  bool operator==(const Blend&) const = default;
};

// Every number of the target moved `amount` of the way from `from` to `to`.
Blend between(const Blend& from, const Blend& to, float amount);

}  // namespace orvox::sing
