// The voice's envelope: attack, decay and release, at one sample or over a block.

#include <algorithm>
#include <array>
#include <cmath>

#include "eased_ramp.hpp"
#include "ostrel/synth/voice.hpp"
#include "ostrel/waveform.hpp"
#include "voice_block.hpp"

namespace ostrel::synth {
namespace {

using song::CurveShape;

// A falling stage applies its shape to the level that remains.
float falling(CurveShape shape, double remaining) {
  // A stage can be read past its end, where the remaining share is negative; the clamp holds it at
  // 0.
  return waveform::eased(shape, static_cast<float>(std::max(0.0, remaining)));
}

// The level before the sustain scales it: the lower of the attack and the falling
// stages, the attack alone where the falling level is not a number.
float lower_of(float attack, float body) { return !std::isnan(body) && body < attack ? body : attack; }

}  // namespace

// Each ramp gives its stage as a line, x0 + dx * p, over the sample position. A zero span makes dx
// infinite here, but such a stage is never active, so stage_levels does not use the line.
Voice::StageRamp Voice::attack_ramp() const {
  const auto span = static_cast<double>(attack_samples_);
  return {sound_.attack.shape, 0.0, 1.0 / span, &Voice::attack_active, &Voice::attack_level};
}

// The remaining share 1 - (p - decay_start) / span, rearranged around p. A note of 1000 samples
// with a decay of 400 starts decaying at 600: x0 is 2.5, dx is -0.0025, and sample 800 gives 0.5.
Voice::StageRamp Voice::decay_ramp() const {
  const auto span = static_cast<double>(decay_samples_);
  return {sound_.decay.shape, 1.0 + decay_start() / span, -1.0 / span,
          &Voice::decay_active, &Voice::decay_level};
}

Voice::StageRamp Voice::release_ramp() const {
  const auto span = static_cast<double>(release_samples_);
  return {sound_.release.shape, 1.0 + static_cast<double>(note_samples_) / span, -1.0 / span,
          &Voice::release_active, &Voice::release_level};
}

// Once released, this stage is active whatever its length, so the span is raised to at least 1 to
// keep the division valid.
Voice::StageRamp Voice::held_release_ramp() const {
  const auto span = static_cast<double>(std::max<std::uint64_t>(held_release_samples_, 1));
  return {held_release_shape(), 1.0 + static_cast<double>(release_start_) / span, -1.0 / span,
          &Voice::held_release_active, &Voice::held_level};
}

bool Voice::attack_active(std::uint64_t p) const { return p < attack_samples_; }

bool Voice::decay_active(std::uint64_t p) const {
  return decay_samples_ > 0 && static_cast<double>(p) - decay_start() > 0.0;
}

bool Voice::release_active(std::uint64_t p) const { return p >= note_samples_ && release_samples_ > 0; }

bool Voice::held_release_active(std::uint64_t) const { return released_; }

float Voice::attack_level(std::uint64_t p) const {
  if (!attack_active(p)) return 1.0f;
  return waveform::eased(sound_.attack.shape,
                         static_cast<float>(static_cast<double>(p) / static_cast<double>(attack_samples_)));
}

CurveShape Voice::held_release_shape() const {
  return sound_.release.seconds > 0.0f ? sound_.release.shape : sound_.decay.shape;
}

// After the release, p must not lie before release_start_: the unsigned subtraction would wrap to
// a huge distance.
float Voice::held_level(std::uint64_t p) const {
  if (!held_release_active(p)) return 1.0f;
  const double since = static_cast<double>(p - release_start_);
  const double span = static_cast<double>(std::max<std::uint64_t>(held_release_samples_, 1));
  return falling(held_release_shape(), 1.0 - since / span);
}

float Voice::decay_level(std::uint64_t p) const {
  if (!decay_active(p)) return 1.0f;
  const double since = static_cast<double>(p) - decay_start();
  return falling(sound_.decay.shape, 1.0 - since / static_cast<double>(decay_samples_));
}

float Voice::release_level(std::uint64_t p) const {
  if (!release_active(p)) return 1.0f;
  const double since = static_cast<double>(p) - static_cast<double>(note_samples_);
  return falling(sound_.release.shape, 1.0 - since / static_cast<double>(release_samples_));
}

// The decay runs out at note_samples_, just where the release begins, so with a decay set the
// product is already 0 there; the release shapes the level only when decay_samples_ is 0.
float Voice::one_shot_level(std::uint64_t p) const { return decay_level(p) * release_level(p); }

float Voice::level(std::uint64_t p) const {
  const float attack = attack_level(p);
  const float body = sustained_ ? held_level(p) : one_shot_level(p);
  return lower_of(attack, body) * sound_.sustain;
}

float Voice::envelope() const { return level(position_); }

bool Voice::level_is_held(std::uint64_t p) const {
  if (attack_active(p)) return false;
  if (sustained_) return !held_release_active(p);
  return !release_active(p) && !decay_active(p);
}

bool Voice::decay_is_over(std::uint64_t p) const {
  if (sustained_ || decay_samples_ == 0) return false;
  const auto span = static_cast<double>(decay_samples_);
  return !(1.0 - (static_cast<double>(p) - decay_start()) / span > 0.0);
}

// Counted back from the note's end, in double because a decay longer than the note starts below
// zero: 100 and 400 samples give -300, so sample 0 has only 0.25 remaining.
double Voice::decay_start() const {
  return static_cast<double>(note_samples_) - static_cast<double>(decay_samples_);
}

// Expects p <= q. Testing the two ends is enough: a finished attack does not return, and a falling
// stage that has begun stays active.
bool Voice::level_holds(std::uint64_t p, std::uint64_t q) const {
  // Every falling shape is 0 at its end, so a finished decay holds the level at 0
  // whatever the release does.
  return (level_is_held(p) && level_is_held(q)) || decay_is_over(p);
}

// Needs a non-empty `out`, since `last` is counted from its size.
void Voice::stage_levels(StageRamp ramp, std::uint64_t p, std::span<float> out) const {
  const std::uint64_t last = p + out.size() - 1;
  const bool first_active = (this->*ramp.active)(p);
  // A stage switches at most once, so differing ends mean the switch lies inside the block and
  // each sample must be tested. An attack of 300 samples takes this path for samples 256 to 511.
  if (first_active != (this->*ramp.active)(last)) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (this->*ramp.level)(p + i);
  } else if (first_active) {
    eased_ramp(ramp.shape, ramp.x0 + ramp.dx * static_cast<double>(p), ramp.dx, out);
  } else {
    std::fill(out.begin(), out.end(), 1.0f);
  }
}

// Takes at most block_samples values, the size of the stack arrays. Stages combine as in level(),
// with `out` holding the falling product until the last loop.
void Voice::levels(std::uint64_t p, std::span<float> out) const {
  const std::size_t n = out.size();
  std::array<float, block_samples> attack_block;
  std::array<float, block_samples> falling_block;
  const std::span attack = std::span(attack_block).first(n);
  const std::span falling = std::span(falling_block).first(n);
  stage_levels(attack_ramp(), p, attack);
  if (sustained_) {
    stage_levels(held_release_ramp(), p, out);
  } else {
    stage_levels(decay_ramp(), p, out);
    stage_levels(release_ramp(), p, falling);
    for (std::size_t i = 0; i < n; ++i) out[i] *= falling[i];
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = lower_of(attack[i], out[i]) * sound_.sustain;
}

}  // namespace ostrel::synth
