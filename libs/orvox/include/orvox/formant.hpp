#pragma once
// Two-pole resonators computed from a frequency and a bandwidth: the band-pass
// formants of the voice, the nasal notch and the Butterworth lowpass and highpass
// of the noise band. Frequencies are held to 1 .. 0.45 of the sample rate, which
// must be at least 3 Hz.

#include <array>

namespace orvox::formant {

struct Formant {
  float frequency = 0.0f;  // Hz
  float bandwidth = 0.0f;  // Hz
  float gain = 0.0f;       // amplitude of the resonator in the mix

  bool operator==(const Formant&) const = default;
};

// Normalised so that a0 = 1.
struct Coefficients {
  float b0 = 0.0f;
  float b1 = 0.0f;
  float b2 = 0.0f;
  float a1 = 0.0f;
  float a2 = 0.0f;

  bool operator==(const Coefficients&) const = default;
};

class Resonator {
 public:
  // A band-pass resonator with unit gain at its centre and a cleared state.
  Resonator(float frequency, float bandwidth, float sample_rate);
  static Resonator lowpass(float frequency, float sample_rate);
  static Resonator highpass(float frequency, float sample_rate);

  // The tune forms replace only the coefficients, so the filter can glide from
  // sample to sample without clicks.
  void tune(float frequency, float bandwidth, float sample_rate);
  void tune_notch(float frequency, float bandwidth, float sample_rate);
  void tune_lowpass(float frequency, float sample_rate);
  void tune_highpass(float frequency, float sample_rate);

  float filter(float x);

  const Coefficients& coefficients() const { return coefficients_; }

 private:
  Resonator() = default;

  Coefficients coefficients_;
  float x1_ = 0.0f;
  float x2_ = 0.0f;
  float y1_ = 0.0f;
  float y2_ = 0.0f;
};

// The two fixed band-pass resonators that add presence: 3400 Hz (bandwidth 200 Hz)
// and 4500 Hz (bandwidth 250 Hz), both times the formant shift.
std::array<Resonator, 2> presence_resonators(float formant_shift, float sample_rate);

}  // namespace orvox::formant
