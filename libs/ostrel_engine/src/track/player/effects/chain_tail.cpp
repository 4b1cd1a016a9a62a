// How long a chain remembers what went into it, and moving its time-driven stages
// on without running frames through them: what a render that starts in the middle
// of a layer needs to sound as the render from the layer's start does.

#include <algorithm>
#include <cmath>
#include <limits>

#include "ostrel/track/player/effects.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::player::effects {
namespace {

// The level a stage's memory must fall below before it counts as gone. Several
// stages in a row each leave that much, so it is well under the -60 dB the chain
// is held to.
constexpr double forgotten_level = 1e-4;

// The frames a memory that keeps `kept` of itself each `period` frames takes to fall
// below the level, plus the period itself; one period when it keeps nothing.
double decay_frames(double kept, double period) {
  if (!(kept > 0.0)) return period;
  if (kept >= 1.0) return std::numeric_limits<double>::infinity();
  return period * (1.0 + std::ceil(std::log(forgotten_level) / std::log(kept)));
}

// A one-pole stage keeps 1 - c of its state each frame; c of 0 never changes its
// state of 0, and c of 1 keeps nothing.
double pole_frames(float coefficient) {
  if (!(coefficient > 0.0f) || coefficient >= 1.0f) return 0.0;
  return decay_frames(1.0 - coefficient, 1.0);
}

double stage_frames(const Processor& processor) {
  return std::visit(
      tamsel::Overloaded{
          [](const Lowpass& stage) { return pole_frames(stage.coefficient); },
          [](const Highpass& stage) { return pole_frames(stage.coefficient); },
          [](const Eq& stage) { return pole_frames(stage.below.coefficient); },
          [](const Echo& stage) {
            return decay_frames(stage.feedback, static_cast<double>(stage.line.length()));
          },
          [](const Compressor& stage) {
            // The gain moves toward its target by the smaller step at the slowest.
            return pole_frames(std::min(stage.attack_step, stage.release_step));
          },
          [](const Reverb& stage) {
            std::size_t longest_comb = 0;
            for (const DelayLine& comb : stage.combs) longest_comb = std::max(longest_comb, comb.length());
            const double predelay = stage.predelay ? static_cast<double>(stage.predelay->length()) : 0.0;
            // Each pass round the combs keeps twice the feedback: the matrix doubles
            // a frame's level.
            return predelay + decay_frames(2.0 * stage.feedback, static_cast<double>(longest_comb));
          },
          [](const Tremolo&) { return 0.0; },
          [](const Bitcrusher&) { return 0.0; },
      },
      processor);
}

}  // namespace

std::optional<std::uint64_t> EffectChain::tail_frames() const {
  double frames = 0.0;
  for (const Processor& processor : processors_) {
    if (std::holds_alternative<Bitcrusher>(processor) && frames > 0.0) return std::nullopt;
    frames += stage_frames(processor);
  }
  if (!(frames < 1.8e19)) return std::nullopt;
  return static_cast<std::uint64_t>(frames);
}

void EffectChain::skip(std::uint64_t frames) {
  for (Processor& processor : processors_) {
    if (auto* tremolo = std::get_if<Tremolo>(&processor)) tremolo->skip(frames);
  }
}

}  // namespace ostrel::track::player::effects
