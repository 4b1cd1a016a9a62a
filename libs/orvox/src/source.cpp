/*
 * Supplies the excitation of the voice: white noise and a periodic glottal pulse with breath mixed
 * in. PulseModel::solve() works out the pulse shape once from the tilt, and flow_derivative() then
 * evaluates it at a phase within the cycle. Glottis keeps one phase for the pitch and one for the
 * vibrato, both counted in cycles, and moves them on with each sample.
 */
#include "orvox/source.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvox::source {
namespace {

constexpr double pi = std::numbers::pi;
// sin(wg * te) = sin(1.3 pi) with te = 0.6.
constexpr double open_angle_rate = 1.3 * pi / 0.6;
constexpr int epsilon_rounds = 64;
constexpr int growth_halvings = 80;
constexpr double lowest_growth = -100.0;
constexpr double highest_growth = 200.0;
constexpr int balance_points = 2048;
constexpr int level_points = 256;
constexpr double vibrato_rate = 5.0;  // Hz
constexpr float breath_scale = 1.63f;

// Brings a phase into one cycle: 1.25 becomes 0.25 and -0.25 becomes 0.75.
double wrapped(double phase) { return phase - std::floor(phase); }

// Samples one whole cycle; the sum is 0 when the flow ends where it began. The model is taken by
// value, so a trial growth stays in the copy.
double flow_sum(PulseModel model, double growth) {
  model.growth = growth;
  double sum = 0.0;
  for (int i = 0; i < balance_points; ++i) sum += model.flow_derivative(static_cast<double>(i) / balance_points);
  return sum;
}

// Fixed-point iteration for epsilon * return_time = 1 - exp(-epsilon * return_span). That equality
// makes the return phase start at exactly -1, where the open phase ends.
double solve_epsilon(double return_time, double return_span) {
  double epsilon = 1.0 / return_time;
  for (int i = 0; i < epsilon_rounds; ++i) epsilon = (1.0 - std::exp(-epsilon * return_span)) / return_time;
  return epsilon;
}

// Bisects for the growth that balances the cycle. The return phase is part of the sum, so closure
// and epsilon must be set first. It relies on the sign changing between the two bounds.
double solve_growth(const PulseModel& model) {
  double low = lowest_growth;
  double high = highest_growth;
  const bool low_negative = flow_sum(model, low) < 0.0;
  for (int i = 0; i < growth_halvings; ++i) {
    const double middle = 0.5 * (low + high);
    if ((flow_sum(model, middle) < 0.0) == low_negative) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return 0.5 * (low + high);
}

void solve_level(PulseModel& model) {
  double sum = 0.0;
  for (int j = 0; j < level_points; ++j) sum += model.flow_derivative(static_cast<double>(j) / level_points);
  model.mean = sum / level_points;
  double squares = 0.0;
  for (int j = 0; j < level_points; ++j) {
    const double deviation = model.flow_derivative(static_cast<double>(j) / level_points) - model.mean;
    squares += deviation * deviation;
  }
  const double sigma = std::sqrt(squares / level_points);
  // Scales the pulse, once its mean is removed, to an RMS of 1 / sqrt(3), that of noise spread
  // evenly over -1 to 1. The lower bound on sigma avoids a division by 0.
  model.gain = (1.0 / std::sqrt(3.0)) / std::max(sigma, 1e-6);
}

}  // namespace

// Xorshift generator. The state must not be 0, since the shifts would leave it there for good. A
// state of 2^31 maps to 0.
float Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(static_cast<double>(state_) * 0x1p-32 * 2.0 - 1.0);
}

// The steps depend on each other: epsilon needs the closure, growth needs both, and the level
// needs the finished shape. A tilt of 0.5 gives a return time of 0.086 and, with open_end at 0.6,
// a closure of 0.944; a tilt of 1 is capped at the end of the cycle.
PulseModel PulseModel::solve(float tilt) {
  PulseModel model;
  model.return_time = 0.006 + 0.16 * std::fmin(std::fmax(static_cast<double>(tilt), 0.0), 1.0);
  model.closure = std::min(model.open_end + 4.0 * model.return_time, 1.0);
  model.epsilon = solve_epsilon(model.return_time, model.closure - model.open_end);
  model.growth = solve_growth(model);
  solve_level(model);
  return model;
}

double PulseModel::flow_derivative(double t) const {
  if (t < open_end) {
    // E0 e^(alpha t) sin(wg t) with E0 chosen so that E(te) = -1, written so that a
    // large growth rate cannot overflow.
    return -std::exp(growth * (t - open_end)) * std::sin(open_angle_rate * t) / std::sin(open_angle_rate * open_end);
  }
  if (t < closure) {
    // Subtracting this value brings the curve to 0 at the closure instead of leaving a step.
    const double floor = std::exp(-epsilon * (closure - open_end));
    return -(std::exp(-epsilon * (t - open_end)) - floor) / (epsilon * return_time);
  }
  return 0.0;
}

Glottis::Glottis(const voice::Voice& voice, float sample_rate)
    : sample_rate_(sample_rate) {
  const voice::Voice held = voice.clamped();
  model_ = PulseModel::solve(held.tilt);
  breathiness_ = held.breathiness;
  // Full vibrato sways the pitch by 2%, so 200 Hz moves between 196 and 204.
  vibrato_depth_ = 0.02f * held.vibrato;
}

// Half a sine over the open part of the cycle, peaking at 1 in its middle, and 0 for the rest.
double Glottis::opening() const {
  return phase_ < model_.open_end ? std::sin(pi * phase_ / model_.open_end) : 0.0;
}

float Glottis::next(float frequency, float vibrato_scale) {
  const double pulse = model_.flow_derivative(phase_);
  const double vibrato = std::sin(2.0 * pi * vibrato_phase_);
  vibrato_phase_ = wrapped(vibrato_phase_ + vibrato_rate / sample_rate_);
  // fmax/fmin hold NaN and negative frequencies at 0, and keep the step finite.
  const double held_frequency = std::fmin(std::fmax(frequency, 0.0f), sample_rate_);
  const double scale = std::fmin(std::fmax(vibrato_scale, 0.0f), 1.0f);
  phase_ = wrapped(phase_ + held_frequency * (1.0 + vibrato * scale * vibrato_depth_) / sample_rate_);
  // Breath never stops entirely: a quarter remains while the glottis is shut.
  const double breath = 0.25 + 0.75 * opening();
  const double noise = noise_.next();
  return static_cast<float>(noise * breath * breath_scale * breathiness_ +
                            (1.0 - breathiness_) * (pulse - model_.mean) * model_.gain);
}

}  // namespace orvox::source
