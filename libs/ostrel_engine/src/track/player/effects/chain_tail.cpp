// How long a chain remembers what went into it, and moving its time-driven stages
// on without running frames through them: what a render that starts in the middle
// of a layer needs to sound as the render from the layer's start does. And how long
// a chain goes on sounding once its input has ended: how far a layer's effects ring
// on past its music.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// -90 dBFS: what a chain still sounds below it counts as died away.
constexpr double silent_level = 3.1622776601683795e-5;

// How a stage carries on what went into it once its input ends; levels are relative
// to the peak of its input.
struct Ringing {
  double gain = 1.0;      // the peak of its output while the input plays
  double memory = 0.0;    // the peak of what it still gives once its input has ended
  double kept = 0.0;      // the part of that left after each period
  double period = 1.0;    // frames
  double delay = 0.0;     // frames before what it holds starts to die away
  double rounding = 0.0;  // half the step of the grid it rounds every sample to
};

// A one-pole stage whose state, that many times its input's peak at most, keeps
// 1 - c of itself each frame; with c of 0 the state never leaves silence.
Ringing one_pole(float coefficient, double gain, double memory) {
  return {gain, coefficient > 0.0f ? memory : 0.0, 1.0 - static_cast<double>(coefficient), 1.0, 0.0, 0.0};
}

// A loop that feeds `kept` of itself back each pass holds up to 1 / (1 - kept)
// times its input.
double fed_back(double part, double kept) { return kept < 1.0 ? part / (1.0 - kept) : HUGE_VAL; }

Ringing ringing_of(const Processor& processor) {
  return std::visit(
      tamsel::Overloaded{
          [](const Lowpass& stage) { return one_pole(stage.coefficient, 1.0, 1.0); },
          // Its impulse response sums to at most 2 in magnitude; the first frame after
          // the input ends still takes the last input from the last output.
          [](const Highpass& stage) { return one_pole(stage.coefficient, 2.0, 3.0); },
          [](const Eq& stage) {
            const double low = std::fabs(stage.low_minus_high);
            return one_pole(stage.below.coefficient, std::fabs(stage.high_gain) + low, low);
          },
          [](const Echo& stage) {
            const double held = fed_back(stage.mix, stage.feedback);
            return Ringing{(1.0 - stage.mix) + held, held, stage.feedback, static_cast<double>(stage.line.length())};
          },
          [](const Reverb& stage) {
            std::size_t longest_comb = 0;
            for (const DelayLine& comb : stage.combs) longest_comb = std::max(longest_comb, comb.length());
            // The matrix doubles a frame's level and keeps its energy otherwise, so
            // what the combs hold falls by twice the feedback each pass through the
            // longest of them.
            const double kept = 2.0 * static_cast<double>(stage.feedback);
            const double held = fed_back(std::fabs(stage.mix), kept);
            const double predelay = stage.predelay ? static_cast<double>(stage.predelay->length()) : 0.0;
            return Ringing{std::fabs(1.0 - stage.mix) + held, held, kept, static_cast<double>(longest_comb), predelay};
          },
          [](const Bitcrusher& stage) { return Ringing{.rounding = 0.5 * static_cast<double>(stage.inverse)}; },
          // Neither gains above 1 nor remembers any sound.
          [](const Tremolo&) { return Ringing{}; },
          [](const Compressor&) { return Ringing{}; },
      },
      processor);
}

// The frames after which what the stage held when its input ended is below `level`.
double dying_frames(const Ringing& stage, double held, double level) {
  if (!(held > level)) return 0.0;
  if (!(stage.kept > 0.0)) return stage.delay + stage.period;
  if (!(stage.kept < 1.0)) return HUGE_VAL;
  return stage.delay + stage.period * std::ceil(std::log(level / held) / std::log(stage.kept));
}

}  // namespace

std::optional<std::uint64_t> EffectChain::ring_out_frames() const {
  std::vector<Ringing> stages;
  std::vector<double> peaks;  // of each stage's input
  double peak = 1.0;
  for (const Processor& processor : processors_) {
    stages.push_back(ringing_of(processor));
    peaks.push_back(peak);
    peak = peak * stages.back().gain + stages.back().rounding;
  }
  // From the last stage back: the level each stage's output must fall below, and the
  // frames it takes once the stage before has got there. A stage that remembers
  // leaves half its level to what it still holds and half to its input.
  double level = silent_level;
  double frames = 0.0;
  for (std::size_t i = stages.size(); i-- > 0;) {
    const Ringing& stage = stages[i];
    if (stage.rounding > 0.0) {
      // Inputs within half a step round to silence; the others move by half a step.
      level = std::max(stage.rounding, level - stage.rounding);
    } else if (stage.memory > 0.0) {
      frames += dying_frames(stage, stage.memory * peaks[i], level / 2.0);
      level /= 2.0 * stage.gain;
    } else {
      level /= stage.gain;
    }
  }
  // A peak or a level that is no finite number cannot be waited out.
  if (!std::isfinite(peak) || !(level > 0.0) || !(frames < 1.8e19)) return std::nullopt;
  return static_cast<std::uint64_t>(frames);
}

std::optional<std::uint64_t> EffectChain::tail_frames() const {
  double frames = 0.0;
  for (const Processor& processor : processors_) {
    if (std::holds_alternative<Bitcrusher>(processor) && frames > 0.0) return std::nullopt;
    frames += stage_frames(processor);
  }
  if (!(frames < 1.8e19)) return std::nullopt;
  return static_cast<std::uint64_t>(frames);
}

bool EffectChain::rests_on_silence() const {
  return std::ranges::none_of(processors_, [](const Processor& processor) {
    const auto* compressor = std::get_if<Compressor>(&processor);
    return compressor != nullptr && compressor->target_of(StereoFrame{}) != 1.0f;
  });
}

void EffectChain::skip(std::uint64_t frames) {
  for (Processor& processor : processors_) {
    if (auto* tremolo = std::get_if<Tremolo>(&processor)) tremolo->skip(frames);
  }
}

}  // namespace ostrel::track::player::effects
