// The effects that change each sample's level without remembering past samples:
// tremolo, bitcrusher and compressor.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "effect_numbers.hpp"
#include "lanes.hpp"
#include "ostrel/track/player/effects.hpp"

namespace ostrel::track::player::effects {
namespace {

constexpr float smallest_peak = std::numeric_limits<float>::epsilon();
constexpr float shortest_time = 0.0001f;  // seconds

// The share of the distance to the target covered per frame, for a time constant.
float step_of_time(float seconds, float sample_rate) {
  return 1.0f - std::exp(-1.0f / (detail::usable_rate(sample_rate) * std::fmax(seconds, shortest_time)));
}

// |x|, with NaN as 0 so that a broken channel does not decide the gain.
float magnitude(float sample) { return std::isnan(sample) ? 0.0f : std::fabs(sample); }

using detail::Lanes;

// Past this every float is a whole number.
constexpr float first_whole_only = 8388608.0f;  // 2^23

template <class V>
V copy_sign(V magnitude, V sign) {
  using Mask = detail::MaskOf<V>;
  const Mask sign_bit = reinterpret_cast<Mask>(-V{});  // -0: the sign bit alone
  return reinterpret_cast<V>(reinterpret_cast<Mask>(magnitude) | (reinterpret_cast<Mask>(sign) & sign_bit));
}

// round(sample * levels) / levels with halves away from zero, for a power of two
// `levels` and its inverse. In floats this is exact: the scaled sample is, and so
// is every step of the rounding. Below 2^23, adding and taking away 2^23 rounds
// to the nearest even number, and a half that went down is put up again; past it
// a sample is whole already, and scaling it could overflow. Only sums and
// selections, so four samples are rounded at once.
template <class V>
V crush(V samples, float levels, float inverse) {
  const V magnitude = detail::absolute(samples * levels);
  const V even = (magnitude + first_whole_only) - first_whole_only;
  const V half_up = even + detail::select(magnitude - even == 0.5f, V{} + 1.0f, V{});
  const V whole = detail::select(magnitude < first_whole_only, half_up, magnitude);
  const V crushed = copy_sign(whole, samples) * inverse;
  return detail::select(detail::absolute(samples) < first_whole_only, crushed, samples);
}

// `Bitcrusher::process_block` a vector of frames at a time; returns how many
// frames it did, the rest being fewer than a vector's. The settings come as values, so they are
// not read again after every store.
template <class V>
std::size_t crush_frames(std::span<StereoFrame> frames, float levels, float inverse) {
  std::size_t i = 0;
  for (; i + detail::frames_in<V> <= frames.size(); i += detail::frames_in<V>) {
    const V samples = detail::load_lanes<V>(&frames[i]);
    detail::store_lanes(&frames[i], detail::finite_lanes(crush(samples, levels, inverse)));
  }
  return i;
}

constexpr float pi = std::numbers::pi_v<float>;

// sin of four phases within one cycle either way, in sums, products and
// selections only: each phase is brought to [-π, π] by taking away its nearest
// whole number of cycles (at most one, so exactly) and then folded onto
// [-π/2, π/2], where the series to x^11 is within float rounding.
template <class V>
V sine_within_cycle(V phase) {
  constexpr float round_shift = 12582912.0f;  // 1.5 × 2^23: sums with it round to whole numbers
  const V cycles = (phase * (1.0f / detail::two_pi) + round_shift) - round_shift;
  const V x = phase - cycles * detail::two_pi;
  const V folded = detail::select(detail::absolute(x) > 0.5f * pi, copy_sign(V{} + pi, x) - x, x);
  const V x2 = folded * folded;
  return folded * (1.0f + x2 * (-1.0f / 6.0f +
                                x2 * (1.0f / 120.0f +
                                      x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}

// Each phase replaced by the tremolo's gain at it, a vector at a time; `phases`
// holds a whole number of eights.
template <class V>
void gains_of_phases(std::span<float> phases, float depth) {
  for (std::size_t i = 0; i < phases.size(); i += 2 * detail::frames_in<V>) {
    V gains;
    std::memcpy(&gains, &phases[i], sizeof gains);
    gains = (0.5f + 0.5f * sine_within_cycle(gains)) * depth + (1.0f - depth);
    std::memcpy(&phases[i], &gains, sizeof gains);
  }
}

// The next phase, wrapped so that the step still counts after hours of frames.
float advanced(float phase, float step) {
  phase += step;
  return std::fabs(phase) >= detail::two_pi ? std::fmod(phase, detail::two_pi) : phase;
}

constexpr std::size_t part_frames = 256;
static_assert(part_frames % 8 == 0, "the tremolo's gains go in whole eights");

// How many frames from `phase` on each take the same exact sum, `delta`: a phase
// in a span [2^e, 2^(e+1)) lies on that span's grid of floats, so a sum of it and
// the step that stays in the span always rounds the step to the same grid point,
// unless the step lies exactly half way between two, when the rounding turns on
// the phase's last bit (seen by trying the neighbouring phase too). The run stops
// two frames short of the span's ends and of a wrap; 0 when none is sure.
std::size_t steady_frames(float phase, float step, float& delta) {
  const float magnitude = std::fabs(phase);
  if (!(magnitude > 16.0f * std::fabs(step)) || magnitude >= detail::two_pi) return 0;
  int exponent = 0;
  std::frexp(magnitude, &exponent);  // magnitude in [2^(exponent-1), 2^exponent)
  const float low = std::ldexp(1.0f, exponent - 1);
  const float high = std::fmin(std::ldexp(1.0f, exponent), detail::two_pi);
  const float neighbour = phase + std::copysign(std::ldexp(1.0f, exponent - 24), phase);
  delta = (phase + step) - phase;
  if (delta == 0.0f || (neighbour + step) - neighbour != delta) return 0;
  const bool growing = std::signbit(delta) == std::signbit(phase);
  const double room = growing ? static_cast<double>(high) - magnitude : static_cast<double>(magnitude) - low;
  const double frames = std::floor(room / std::fabs(delta)) - 2.0;
  return frames > 0.0 ? static_cast<std::size_t>(std::fmin(frames, static_cast<double>(part_frames))) : 0;
}

// The phase of every frame of `phases` from `phase` on, exactly as `advanced`
// gives them one by one; returns the phase after them. In a steady run the j-th
// phase is phase + j × delta, exact in floats, so such runs are filled without a
// chain of sums from frame to frame; the frames between runs go one by one.
float phases_from(float phase, float step, std::span<float> phases) {
  constexpr std::size_t shortest_run = 8;
  std::size_t i = 0;
  while (i < phases.size()) {
    float delta = 0.0f;
    const std::size_t run = std::min(steady_frames(phase, step, delta), phases.size() - i);
    if (run < shortest_run) {
      for (const std::size_t end = std::min(i + shortest_run, phases.size()); i < end; ++i) {
        phases[i] = phase;
        phase = advanced(phase, step);
      }
      continue;
    }
    // A signed count, which turns into floats four at a time.
    float* const filled = &phases[i];
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(run); ++j) filled[j] = phase + static_cast<float>(j) * delta;
    phase += static_cast<float>(run) * delta;
    i += run;
  }
  return phase;
}

Lanes larger(Lanes a, Lanes b) { return detail::select(a > b, a, b); }

// `Compressor::target_of` for the four frames from `at`, without a branch.
Lanes four_targets(const StereoFrame* at, float threshold, float inverse_ratio) {
  const auto magnitudes = [](Lanes samples) { return detail::select(samples == samples, detail::absolute(samples), Lanes{}); };
  const Lanes first = magnitudes(detail::load_lanes(at));
  const Lanes second = magnitudes(detail::load_lanes(at + detail::frames_per_lanes));
  const Lanes lefts = __builtin_shuffle(first, second, detail::LaneMask{0, 2, 4, 6});
  const Lanes rights = __builtin_shuffle(first, second, detail::LaneMask{1, 3, 5, 7});
  const Lanes peak = larger(larger(lefts, rights), detail::splat(smallest_peak));
  const Lanes limited = ((peak - threshold) * inverse_ratio + threshold) / peak;
  return detail::select(peak > threshold, limited, detail::splat(1.0f));
}

// The gain one frame on: both steps are taken and the right one selected, since
// the signal crosses the gain too often for a branch to be guessed.
Lanes followed(Lanes gain, Lanes target, Lanes attack, Lanes release) {
  const Lanes difference = target - gain;
  return gain + detail::select(target < gain, difference * attack, difference * release);
}

// The lanes moved up by one and by two places, the places freed taken from `fill`.
Lanes up_one(Lanes lanes, Lanes fill) { return __builtin_shuffle(fill, lanes, detail::LaneMask{0, 4, 5, 6}); }
Lanes up_two(Lanes lanes, Lanes fill) { return __builtin_shuffle(fill, lanes, detail::LaneMask{0, 1, 4, 5}); }

bool all_zero(detail::LaneMask mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// The gains after four targets at once, from the gain before them (in every
// lane), or none when a frame's choice of attack or release was guessed wrong.
// Frame by frame each gain waits on a difference, a product and a sum from the
// one before. Here each frame's choice is guessed from `guess`, a gain a little
// earlier, which makes each frame a fixed pull toward its target: after frame i
// the gain has moved a share moved[i] of the way from the group's first gain g
// and been pulled by pulled[i], g[i] = g + (pulled[i] - g moved[i]). Both are
// sums over the frames so far, each earlier frame's part kept down by the
// (1 - step) of the frames after it, and are composed in two steps without g,
// so the chain from one group to the next is a product and two sums. They are
// small numbers, so the steps keep their precision, where 1 - step of a slow
// release would lose it. The guesses are then checked against the gains they
// gave; only a target within a hair of the gain can be guessed wrong, and such
// a group goes frame by frame.
std::optional<Lanes> four_followed(Lanes gain, Lanes guess, Lanes targets, Lanes attack, Lanes release) {
  const detail::LaneMask falling = targets < guess;
  const Lanes step = detail::select(falling, attack, release);
  Lanes keep = 1.0f - step;
  Lanes moved = step;
  Lanes pulled = step * targets;
  moved = keep * up_one(moved, Lanes{}) + moved;
  pulled = keep * up_one(pulled, Lanes{}) + pulled;
  keep = keep * up_one(keep, detail::splat(1.0f));
  moved = keep * up_two(moved, Lanes{}) + moved;
  pulled = keep * up_two(pulled, Lanes{}) + pulled;
  const Lanes gains = gain + (pulled - gain * moved);
  if (!all_zero((targets < up_one(gains, gain)) ^ falling)) return std::nullopt;
  return gains;
}

// Each target replaced by the gain after it, as `Compressor::follow` computes it
// within float rounding, from `gain` on; returns the last.
float follow_all(std::span<float> targets, float gain, float attack_step, float release_step) {
  Lanes now = detail::splat(gain);
  const Lanes attack = detail::splat(attack_step);
  const Lanes release = detail::splat(release_step);
  Lanes guess = now;
  Lanes next_guess = now;
  std::size_t i = 0;
  for (; i + 4 <= targets.size(); i += 4) {
    Lanes aims;
    std::memcpy(&aims, &targets[i], sizeof aims);
    const std::optional<Lanes> gains = four_followed(now, guess, aims, attack, release);
    guess = std::exchange(next_guess, now);
    if (gains) {
      std::memcpy(&targets[i], &*gains, sizeof aims);
      now = detail::splat((*gains)[3]);
      continue;
    }
    for (std::size_t j = i; j < i + 4; ++j) {
      now = followed(now, detail::splat(targets[j]), attack, release);
      targets[j] = now[0];
    }
  }
  for (; i < targets.size(); ++i) {
    now = followed(now, detail::splat(targets[i]), attack, release);
    targets[i] = now[0];
  }
  return now[0];
}

}  // namespace

Tremolo::Tremolo(const song::Effect::Tremolo& effect, float sample_rate)
    // The step is kept within one cycle too, so even an absurd rate stays a number.
    : phase_step(std::fmod(detail::finite_or(effect.rate, 0.0f) * detail::two_pi / detail::usable_rate(sample_rate),
                           detail::two_pi)),
      depth(detail::clamp_number(effect.depth, 0.0f, 1.0f)) {}

StereoFrame Tremolo::process(StereoFrame input) {
  const float gain = (0.5f + 0.5f * std::sin(phase)) * depth + (1.0f - depth);
  phase = advanced(phase, phase_step);
  return {input.left * gain, input.right * gain};
}

void Tremolo::skip(std::uint64_t frames) {
  std::array<float, part_frames> phases{};
  for (std::uint64_t done = 0; done < frames;) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(phases.size(), frames - done));
    phase = phases_from(phase, phase_step, std::span(phases).first(part));
    done += part;
  }
}

void Tremolo::process_block(std::span<StereoFrame> frames) {
  std::array<float, part_frames> gains{};
  for (std::size_t start = 0; start < frames.size(); start += gains.size()) {
    const std::span<StereoFrame> part = frames.subspan(start, std::min(gains.size(), frames.size() - start));
    // The phases are those one frame at a time would sum, to the bit, so the
    // swing keeps its timing to the sample.
    phase = phases_from(phase, phase_step, std::span(gains).first(part.size()));
    // Whole eights of gains; past the part's end they are not used.
    const std::span<float> eights = std::span(gains).first((part.size() + 7) / 8 * 8);
    detail::on_widest_lanes([&]<class V>() { gains_of_phases<V>(eights, depth); });
    for (std::size_t i = 0; i < part.size(); ++i) {
      part[i] = detail::finite_frame({part[i].left * gains[i], part[i].right * gains[i]});
    }
  }
}

Bitcrusher::Bitcrusher(const song::Effect::Bitcrusher& effect)
    : levels(static_cast<float>(1u << std::clamp<unsigned>(effect.bits, 1, 16))), inverse(1.0f / levels) {}

StereoFrame Bitcrusher::process(StereoFrame input) const {
  const Lanes crushed = crush(detail::frame_lanes(input), levels, inverse);
  return {crushed[0], crushed[1]};
}

void Bitcrusher::process_block(std::span<StereoFrame> frames) {
  const std::size_t done =
      detail::on_widest_lanes([&]<class V>() { return crush_frames<V>(frames, levels, inverse); });
  for (StereoFrame& frame : frames.subspan(done)) frame = detail::finite_frame(process(frame));
}

Compressor::Compressor(const song::Effect::Compressor& effect, float sample_rate)
    : threshold(std::fmax(effect.threshold, 0.0f)),
      ratio(std::fmax(effect.ratio, 1.0f)),
      inverse_ratio(1.0f / ratio),
      attack_step(step_of_time(effect.attack, sample_rate)),
      release_step(step_of_time(effect.release, sample_rate)) {}

float Compressor::target_of(StereoFrame input) const {
  const float peak = std::max({magnitude(input.left), magnitude(input.right), smallest_peak});
  return peak > threshold ? ((peak - threshold) * inverse_ratio + threshold) / peak : 1.0f;
}

float Compressor::follow(float target) {
  const float step = target < gain ? attack_step : release_step;
  gain += (target - gain) * step;
  return gain;
}

StereoFrame Compressor::process(StereoFrame input) {
  const float now = follow(target_of(input));
  return {input.left * now, input.right * now};
}

void Compressor::process_block(std::span<StereoFrame> frames) {
  // The targets first, all at once; only the gain that follows them goes frame
  // by frame.
  std::array<float, part_frames> targets;
  for (std::size_t start = 0; start < frames.size(); start += targets.size()) {
    const std::span<StereoFrame> part = frames.subspan(start, std::min(targets.size(), frames.size() - start));
    std::size_t i = 0;
    for (; i + 4 <= part.size(); i += 4) {
      const Lanes four = four_targets(&part[i], threshold, inverse_ratio);
      std::memcpy(&targets[i], &four, sizeof four);
    }
    for (; i < part.size(); ++i) targets[i] = target_of(part[i]);
    gain = follow_all(std::span(targets).first(part.size()), gain, attack_step, release_step);
    for (std::size_t i = 0; i < part.size(); ++i) {
      part[i] = detail::finite_frame({part[i].left * targets[i], part[i].right * targets[i]});
    }
  }
  keep_state_finite();
}

void Compressor::keep_state_finite() { gain = detail::finite_or(gain, 1.0f); }

}  // namespace ostrel::track::player::effects
