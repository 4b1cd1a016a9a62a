#pragma once
// The glottal source: a Liljencrants-Fant flow-derivative pulse with breath noise
// and a slow vibrato, and the white-noise generator the singer shares with it.

#include <cstdint>

#include "orvox/voice.hpp"

namespace orvox::source {

// 32-bit xorshift white noise in -1 .. 1.
class Noise {
 public:
  float next();

 private:
  std::uint32_t state_ = 0x9E3779B9u;
};

// The solved pulse shape; times are fractions of one pitch period.
struct PulseModel {
  double open_end = 0.6;     // te: end of the open phase
  double return_time = 0.0;  // ta: time constant of the return phase
  double closure = 0.0;      // tc: full closure
  double epsilon = 0.0;      // decay rate of the return phase
  double growth = 0.0;       // alpha: growth rate that gives zero net flow per period
  double mean = 0.0;         // mean of the flow derivative over one period
  double gain = 0.0;         // scales the pulse minus its mean to an RMS of 1/sqrt(3)

  // Solved for a tilt in 0 .. 1: 0 is an abrupt closure, 1 a soft one.
  static PulseModel solve(float tilt);
  // The flow derivative E(t) for a phase t in 0 .. 1; E(te) = -1.
  double flow_derivative(double t) const;
};

class Glottis {
 public:
  // Solves the pulse for the voice (clamped to its ranges) at the sample rate.
  Glottis(const voice::Voice& voice, float sample_rate);

  // One sample at `frequency` Hz; the vibrato scale in 0 .. 1 scales the voice's
  // vibrato depth. Frequencies are held to 0 .. the sample rate.
  float next(float frequency, float vibrato_scale);

  const PulseModel& model() const { return model_; }
  double phase() const { return phase_; }
  // sin(pi t / te) while the pulse phase t is in the open phase, else 0.
  double opening() const;

 private:
  PulseModel model_;
  double phase_ = 0.0;
  double vibrato_phase_ = 0.0;
  Noise noise_;
  float sample_rate_;
  float breathiness_;
  float vibrato_depth_;  // 0.02 x the voice's vibrato
};

}  // namespace orvox::source
