// The one-pole filters: low-pass, high-pass and the two-band eq built on the
// low-pass.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "effect_numbers.hpp"
#include "lanes.hpp"
#include "ostrel/track/player/effects.hpp"

namespace ostrel::track::player::effects {
namespace {

// Gains beyond this could turn an ordinary sample into an infinity; an infinite
// cut or boost is taken as this far. A gain that is not a number is 0 dB.
constexpr float loudest_db = 240.0f;
constexpr float flat_tolerance = std::numeric_limits<float>::epsilon();

float gain_of_db(float db) {
  if (std::isnan(db)) return 1.0f;
  return std::pow(10.0f, std::clamp(db, -loudest_db, loudest_db) / 20.0f);
}

// s + c (x - s), as (1 - c) s + c x: one product and one sum depend on the last
// state instead of a difference, a product and a sum.
float smooth(float state, float coefficient, float input) {
  return (1.0f - coefficient) * state + coefficient * input;
}

using detail::Lanes;
using detail::LaneMask;

// y[n] = a y[n-1] + u[n] on both channels, eight frames at a time. Frame by frame
// every output waits for a product and a sum on the one before it. In block form
// each of the eight outputs is the state before the group times a power of a,
// plus the group's own response from a silent state, which needs no state at
// all; only one product and one sum per group then wait on the group before.
class PoleGroups {
 public:
  static constexpr std::size_t frames = 8;
  using Group = std::array<Lanes, frames / detail::frames_per_lanes>;

  explicit PoleGroups(float a) : a_(a) {
    float power = a;
    for (Lanes& powers : powers_) {
      const float next = power * a;
      powers = Lanes{power, power, next, next};
      power = next * a;
    }
  }

  // The group's outputs; `last` holds the output before the group in both halves
  // and is left holding the group's last output.
  Group run(const Group& u, Lanes& last) const {
    Group from_silence;
    for (std::size_t k = 0; k < from_silence.size(); ++k) {
      // Inside a pair: the second frame adds a times the first.
      Lanes response = u[k] + detail::splat(a_) * __builtin_shuffle(u[k], Lanes{}, LaneMask{4, 5, 0, 1});
      if (k > 0) response += powers_[0] * detail::second_frame(from_silence[k - 1]);
      from_silence[k] = response;
    }
    Group out;
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = from_silence[k] + powers_[k] * last;
    last = detail::second_frame(out.back());
    return out;
  }

 private:
  float a_;
  // (a^(2k+1), a^(2k+1), a^(2k+2), a^(2k+2)): how far the state reaches into pair k.
  std::array<Lanes, frames / detail::frames_per_lanes> powers_;
};

using Group = PoleGroups::Group;

Group load_group(const StereoFrame* at) {
  Group group;
  for (std::size_t k = 0; k < group.size(); ++k) group[k] = detail::load_lanes(at + detail::frames_per_lanes * k);
  return group;
}

// The recursion over a block in place: `to_u` turns a group of input frames into
// the recursion's u, `to_out` an input pair and its y into the output pair, which
// is kept finite. `state` is the last y before the block and after it.
template <class ToU, class ToOut>
void run_pole(std::span<StereoFrame> frames, float a, StereoFrame& state, ToU to_u, ToOut to_out) {
  const PoleGroups pole(a);
  Lanes last = detail::frame_lanes(state);
  const auto run_group = [&](StereoFrame* at) {
    const Group x = load_group(at);
    const Group y = pole.run(to_u(x), last);
    for (std::size_t k = 0; k < x.size(); ++k) {
      detail::store_lanes(at + detail::frames_per_lanes * k, detail::finite_lanes(to_out(x[k], y[k])));
    }
    return y;
  };
  std::size_t start = 0;
  for (; start + PoleGroups::frames <= frames.size(); start += PoleGroups::frames) run_group(&frames[start]);
  if (const std::size_t rest = frames.size() - start; rest > 0) {
    // The last frames as a group padded with silence; the state is the y of the
    // last real frame.
    std::array<StereoFrame, PoleGroups::frames> padded{};
    std::memcpy(padded.data(), &frames[start], rest * sizeof(StereoFrame));
    const Group y = run_group(padded.data());
    std::memcpy(&frames[start], padded.data(), rest * sizeof(StereoFrame));
    std::array<StereoFrame, PoleGroups::frames> outputs;
    std::memcpy(static_cast<void*>(outputs.data()), y.data(), sizeof outputs);
    last = detail::frame_lanes(outputs[rest - 1]);
  }
  state = {last[0], last[1]};
}

// The low-pass as the recursion: a = 1 - c, u = c x.
auto scaled_by(float coefficient) {
  return [coefficient](const Group& x) {
    Group u;
    for (std::size_t k = 0; k < x.size(); ++k) u[k] = detail::splat(coefficient) * x[k];
    return u;
  };
}

}  // namespace

Lowpass::Lowpass(double cutoff, float sample_rate) : coefficient(detail::pole_coefficient(cutoff, sample_rate)) {}

StereoFrame Lowpass::process(StereoFrame input) {
  state = {smooth(state.left, coefficient, input.left), smooth(state.right, coefficient, input.right)};
  return state;
}

void Lowpass::process_block(std::span<StereoFrame> frames) {
  run_pole(frames, 1.0f - coefficient, state, scaled_by(coefficient), [](Lanes, Lanes y) { return y; });
  keep_state_finite();
}

void Lowpass::keep_state_finite() { state = detail::finite_frame(state); }

Highpass::Highpass(double cutoff, float sample_rate) : coefficient(detail::pole_coefficient(cutoff, sample_rate)) {}

StereoFrame Highpass::process(StereoFrame input) {
  const float keep = 1.0f - coefficient;
  const StereoFrame output{keep * (previous_output.left + input.left - previous_input.left),
                           keep * (previous_output.right + input.right - previous_input.right)};
  previous_output = output;
  previous_input = input;
  return output;
}

void Highpass::process_block(std::span<StereoFrame> frames) {
  if (frames.empty()) return;
  const float keep = 1.0f - coefficient;
  const StereoFrame last_input = frames.back();
  // The recursion with a = 1 - c and u = (1 - c) (x - x_prev); each frame's
  // previous input is the frame before it, the block's first the one kept.
  Lanes before = detail::frame_lanes(previous_input);
  const auto differences = [&](const Group& x) {
    Group u;
    for (std::size_t k = 0; k < x.size(); ++k) {
      u[k] = detail::splat(keep) * (x[k] - __builtin_shuffle(before, x[k], LaneMask{2, 3, 4, 5}));
      before = x[k];
    }
    return u;
  };
  run_pole(frames, keep, previous_output, differences, [](Lanes, Lanes y) { return y; });
  previous_input = last_input;
  keep_state_finite();
}

void Highpass::keep_state_finite() { previous_output = detail::finite_frame(previous_output); }

Eq::Eq(const song::Effect::Eq& effect, float sample_rate)
    : below((static_cast<double>(effect.low_freq) + static_cast<double>(effect.high_freq)) / 2.0, sample_rate),
      high_gain(gain_of_db(effect.high_db)),
      low_minus_high(gain_of_db(effect.low_db) - high_gain) {}

bool Eq::is_flat(const song::Effect::Eq& effect) {
  return std::fabs(gain_of_db(effect.low_db) - 1.0f) < flat_tolerance &&
         std::fabs(gain_of_db(effect.high_db) - 1.0f) < flat_tolerance;
}

StereoFrame Eq::process(StereoFrame input) {
  const StereoFrame low = below.process(input);
  return {input.left * high_gain + low.left * low_minus_high, input.right * high_gain + low.right * low_minus_high};
}

void Eq::process_block(std::span<StereoFrame> frames) {
  const Lanes high = detail::splat(high_gain);
  const Lanes low_extra = detail::splat(low_minus_high);
  run_pole(frames, 1.0f - below.coefficient, below.state, scaled_by(below.coefficient),
           [high, low_extra](Lanes x, Lanes low) { return x * high + low * low_extra; });
  keep_state_finite();
}

void Eq::keep_state_finite() { below.keep_state_finite(); }

}  // namespace ostrel::track::player::effects
