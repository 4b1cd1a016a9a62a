// The effect chain's block processing against a plain computation of every
// effect, one frame through the whole list at a time, written out from the
// formulas with nothing worked out in advance.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "effect_run.hpp"
#include "ostrel/track/player/effects.hpp"
#include "signal_measure.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::player::effects {
namespace {

using song::Effect;

constexpr double rate = 44100.0;
constexpr double pi = std::numbers::pi;

// Applied to the input and again after every stage, so a NaN or infinity reaches the next stage as
// 0.
float finite(float x) { return std::isfinite(x) ? x : 0.0f; }

// One-pole coefficient, 1 - exp(-2 * pi * cutoff / rate), worked out in double and rounded once at
// the end. 7000 Hz gives about 0.631; 0 Hz and below give 0, a lowpass that never moves.
float pole(double cutoff) { return static_cast<float>(1.0 - std::exp(-2.0 * pi * std::max(cutoff, 0.0) / rate)); }

// Cuts off the fraction: 0.013 s is 573.3 frames and becomes 573. Negative times become 0.
std::size_t frames_of(float seconds) { return static_cast<std::size_t>(std::max(seconds, 0.0f) * 44100.0f); }

// A ring of one channel's samples.
struct Ring {
  std::vector<float> samples;
  std::size_t at = 0;

  // At least one slot, so a length of 0 still delays by one frame.
  explicit Ring(std::size_t n) : samples(std::max<std::size_t>(n, 1), 0.0f) {}
  // Returns the sample written a full ring length ago and puts the new one in its slot. Since peek
  // reads that same slot without moving on, a caller can peek, compute from the value and then
  // exchange within one frame.
  float exchange(float x) {
    const float out = samples[at];
    samples[at] = x;
    at = (at + 1) % samples.size();
    return out;
  }
  float peek() const { return samples[at]; }
};

// One channel of one effect; the compressor and tremolo see both channels.
struct Channel {
  float s = 0.0f;
  float x_prev = 0.0f;
  // An echo has one ring; a reverb has four combs at 0 to 3 and its predelay at 4.
  std::vector<Ring> rings;
};

// One stage of the plain computation, with the state it carries between frames. Call start once
// before the first run, because the echo and reverb index rings that start creates.
struct ReferenceEffect {
  Effect effect;
  std::array<Channel, 2> channels;
  float gain = 1.0f;
  float phase = 0.0f;

  void start(std::size_t longest) {
    for (Channel& channel : channels) {
      std::visit(tamsel::Overloaded{
                     [&](const Effect::Echo& e) { channel.rings.emplace_back(std::min(frames_of(e.delay), longest)); },
                     [&](const Effect::Reverb& e) {
                       // Room size 0.8 gives a scale of 0.82, so the first comb is 1553 * 0.82 =
                       // 1273.46, cut to 1273 frames. A different rounding of the scale could move
                       // such a length by a frame.
                       const float size = std::fma(0.9f, e.room_size, 0.1f);
                       for (const float comb : {1553.0f, 1579.0f, 1597.0f, 1613.0f}) {
                         channel.rings.emplace_back(static_cast<std::size_t>(comb * size));
                       }
                       channel.rings.emplace_back(frames_of(e.predelay) / 2);
                     },
                     [](const auto&) {},
                 },
                 effect.kind);
    }
  }

  // Changes one frame in place. The parameter names are not looked up: a LowpassParam takes cut
  // and a HighpassParam takes air, so the chains under test must name them that way.
  void run(std::array<float, 2>& x, float cut, float air) {
    std::visit(
        tamsel::Overloaded{
            [&](const Effect::Lowpass& e) { lowpass(x, pole(e.cutoff)); },
            [&](const Effect::LowpassParam& e) { lowpass(x, pole(e.max_cutoff + (e.min_cutoff - e.max_cutoff) * cut)); },
            [&](const Effect::Highpass& e) { highpass(x, pole(e.cutoff)); },
            [&](const Effect::HighpassParam& e) {
              // A parameter of 0 gives max_cutoff and 1 gives min_cutoff; 0.8 lies four fifths of
              // the way from the first to the second.
              highpass(x, pole(e.max_cutoff + (e.min_cutoff - e.max_cutoff) * air));
            },
            [&](const Effect::Echo& e) {
              const float feedback = std::clamp(e.feedback, 0.0f, 0.95f);
              for (std::size_t c = 0; c < 2; ++c) {
                Ring& line = channels[c].rings[0];
                const float d = line.peek();
                // The line must take the dry input, so this comes before x[c] is overwritten with
                // the mix.
                line.exchange(x[c] + d * feedback);
                x[c] = x[c] * (1.0f - e.mix) + d * e.mix;
              }
            },
            [&](const Effect::Tremolo& e) {
              // The gain swings between 1 - depth and 1. With depth 0.7 it starts at 0.35 + 0.3 =
              // 0.65, and both channels share the one phase.
              const float g = (0.5f + 0.5f * std::sin(phase)) * e.depth + (1.0f - e.depth);
              phase += std::fmod(e.rate * 2.0f * std::numbers::pi_v<float> / 44100.0f,
                                 2.0f * std::numbers::pi_v<float>);
              if (std::fabs(phase) >= 2.0f * std::numbers::pi_v<float>) {
                phase = std::fmod(phase, 2.0f * std::numbers::pi_v<float>);
              }
              x = {x[0] * g, x[1] * g};
            },
            [&](const Effect::Bitcrusher& e) {
              // 10 bits make 1024 steps per unit: 0.3 becomes 307.2, rounds to 307 and comes out
              // as about 0.2998.
              const double levels = std::pow(2.0, std::clamp<int>(e.bits, 1, 16));
              for (float& v : x) v = static_cast<float>(std::round(v * levels) / levels);
            },
            [&](const Effect::Compressor& e) {
              // The louder channel sets one gain for both, which keeps the stereo balance. The
              // small floor keeps the division by p defined in silence.
              const float p = std::max({std::fabs(x[0]), std::fabs(x[1]), 1.1920929e-7f});
              // With threshold 0.4 and ratio 3, a peak of 1.0 gives (0.6 / 3 + 0.4) / 1.0 = 0.6.
              const float target = p > e.threshold ? ((p - e.threshold) / e.ratio + e.threshold) / p : 1.0f;
              const auto step = [](float time) { return 1.0f - std::exp(-1.0f / (44100.0f * std::max(time, 0.0001f))); };
              // A falling gain moves at the attack speed, a rising one at the release speed. Times
              // are held to at least 0.1 ms, so an attack of 0 still covers only about a fifth of
              // the distance per frame.
              gain += (target - gain) * (target < gain ? step(e.attack) : step(e.release));
              x = {x[0] * gain, x[1] * gain};
            },
            [&](const Effect::Eq& e) {
              const float c = pole((static_cast<double>(e.low_freq) + e.high_freq) / 2.0);
              const float low = std::pow(10.0f, e.low_db / 20.0f);
              const float high = std::pow(10.0f, e.high_db / 20.0f);
              for (std::size_t k = 0; k < 2; ++k) {
                channels[k].s += c * (x[k] - channels[k].s);
                // The same as low * s + high * (x - s): the smoothed part takes the low gain and
                // the remainder the high gain.
                x[k] = x[k] * high + channels[k].s * (low - high);
              }
            },
            [&](const Effect::Reverb& e) {
              // With the factor 0.5 the four sign patterns below form an orthogonal mix that keeps
              // the energy of the combs, so decay alone sets the loss per pass.
              const float k = 0.5f * e.decay;
              for (std::size_t ch = 0; ch < 2; ++ch) {
                std::vector<Ring>& r = channels[ch].rings;
                // A ring of length 0 would still delay by a frame, so no predelay has to bypass
                // it.
                const bool predelayed = frames_of(e.predelay) / 2 > 0;
                const float d = predelayed ? r[4].exchange(x[ch]) : x[ch];
                // Read all four before the first exchange, which overwrites a slot and moves on.
                const float a = r[0].peek(), b = r[1].peek(), c = r[2].peek(), f = r[3].peek();
                r[0].exchange((a + b + c + f) * k + d);
                r[1].exchange((a - b + c - f) * k + d);
                r[2].exchange((a + b - c - f) * k + d);
                r[3].exchange((a - b - c + f) * k + d);
                x[ch] = x[ch] * (1.0f - e.mix) + 0.25f * (a + b + c + f) * e.mix;
              }
            },
            [](const auto&) {},
        },
        effect.kind);
    for (float& v : x) v = finite(v);
  }

  void lowpass(std::array<float, 2>& x, float c) {
    for (std::size_t k = 0; k < 2; ++k) x[k] = channels[k].s = channels[k].s + c * (x[k] - channels[k].s);
  }
  void highpass(std::array<float, 2>& x, float c) {
    for (std::size_t k = 0; k < 2; ++k) {
      Channel& ch = channels[k];
      // The state needs the previous input, and x[k] must be saved in x_prev before the output
      // replaces it.
      ch.s = (1.0f - c) * (ch.s + x[k] - ch.x_prev);
      ch.x_prev = x[k];
      x[k] = ch.s;
    }
  }
};

std::vector<float> reference(std::vector<float> buffer, const std::vector<Effect>& effects, float cut, float air) {
  std::vector<ReferenceEffect> chain;
  for (const Effect& effect : effects) {
    chain.push_back({effect, {}, 1.0f, 0.0f});
    chain.back().start(buffer.size() / 2);
  }
  // Stops before an unpaired last sample, which is returned as it came.
  for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
    std::array<float, 2> x = {finite(buffer[i]), finite(buffer[i + 1])};
    for (ReferenceEffect& stage : chain) stage.run(x, cut, air);
    buffer[i] = x[0];
    buffer[i + 1] = x[1];
  }
  return buffer;
}

// Two seconds of a chord with a loud burst, silence and a few samples that are
// not numbers.
std::vector<float> material() {
  std::vector<float> buffer(2 * 88200 + 1);
  for (std::size_t i = 0; i < 88200; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The burst peaks at up to 1.8, past full scale and well over the compressor's threshold; the
    // silence lets delays and gain recover.
    const double burst = i > 30000 && i < 34000 ? 3.0 : i > 60000 && i < 70000 ? 0.0 : 1.0;
    buffer[2 * i] = static_cast<float>(burst * (0.4 * std::sin(2 * pi * 220 * t) + 0.2 * std::sin(2 * pi * 1375 * t)));
    buffer[2 * i + 1] = static_cast<float>(burst * (0.5 * std::sin(2 * pi * 331 * t) + 0.1 * std::sin(2 * pi * 4900 * t)));
  }
  // This and the infinity at frame 900 fall within the first 1021 frames, so the short input
  // contains them too.
  buffer[2 * 500] = std::numeric_limits<float>::quiet_NaN();
  buffer[2 * 900 + 1] = std::numeric_limits<float>::infinity();
  buffer.back() = 0.75f;  // a trailing odd sample, left as it is
  return buffer;
}

// Run with the wide kernels where the machine has them, and with the portable ones.
class LayerEffectReference : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { use_wide_kernels(GetParam()); }
  // Puts the wide kernels back, so that the portable run does not decide what later tests use.
  void TearDown() override { use_wide_kernels(true); }
};

INSTANTIATE_TEST_SUITE_P(Kernels, LayerEffectReference, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Widest" : "Portable"; });

TEST_P(LayerEffectReference, BlocksGiveThePlainFrameByFrameComputationWithinRounding) {
  // The bitcrusher first: its steps would turn any rounding before it into a
  // whole step of difference.
  const std::vector<std::vector<Effect>> chains = {
      {{Effect::Bitcrusher{10}},
       {Effect::Lowpass{7000.0f}},
       {Effect::Highpass{50.0f}},
       {Effect::LowpassParam{"cut", 9000.0f, 2500.0f}},
       {Effect::HighpassParam{"air", 20.0f, 300.0f}},
       {Effect::Echo{0.13f, 0.6f, 0.4f}},
       {Effect::Tremolo{5.5f, 0.7f}},
       {Effect::Compressor{0.4f, 3.0f, 0.003f, 0.08f}},
       {Effect::Eq{4.0f, -6.0f, 250.0f, 3500.0f}},
       {Effect::Reverb{0.8f, 0.9f, 0.35f, 0.013f}}},
      {{Effect::Reverb{0.3f, 0.5f, 0.5f, 0.0f}}, {Effect::Echo{0.0f, 1.5f, 0.5f}}, {Effect::Compressor{0.1f, 8.0f, 0.0f, 0.5f}}},
  };
  // Also a length that ends inside a group of frames and on an odd frame, so the
  // last few frames of a block take their own path.
  const std::vector<float> whole = material();
  std::vector<float> short_one(whole.begin(), whole.begin() + 2 * 1021 + 1);
  // Cases 0 and 1 run both chains on the whole input, 2 and 3 on the short one.
  for (std::size_t c = 0; c < 2 * chains.size(); ++c) {
    const std::vector<float>& input = c < chains.size() ? whole : short_one;
    const std::vector<Effect>& effects = chains[c % chains.size()];
    const std::vector<float> expected = reference(input, effects, 0.3f, 0.8f);
    const std::vector<float> actual = testing::processed(input, effects, {{"cut", 0.3f}, {"air", 0.8f}});
    ASSERT_EQ(actual.size(), expected.size());
    const testing::Difference worst = testing::largest_difference(actual, expected);
    EXPECT_LE(worst.size, 1e-5f) << "chain " << c << ", sample " << worst.at;
  }
}

TEST_P(LayerEffectReference, StagesThatOverflowLeaveNumbers) {
  // Each eq lifts by 240 dB: the fourth overflows, and what follows it must not
  // take the infinity into its state.
  const std::vector<Effect> loud(4, Effect{Effect::Eq{240.0f, 240.0f, 200.0f, 2000.0f}});
  // 240 dB is a factor of 1e12, so 0.5 grows to 5e11, 5e23 and 5e35, and then passes the float
  // limit of about 3.4e38.
  std::vector<Effect> chain = loud;
  chain.push_back({Effect::Eq{-240.0f, -240.0f, 200.0f, 2000.0f}});
  chain.push_back({Effect::Echo{0.01f, 0.9f, 0.5f}});
  chain.push_back({Effect::Reverb{0.5f, 0.9f, 0.5f, 0.0f}});
  std::vector<float> buffer(2 * 20000, 0.0f);
  for (std::size_t i = 0; i < 20000; ++i) buffer[2 * i] = buffer[2 * i + 1] = i < 10000 ? 0.5f : -0.25f;
  const std::vector<float> out = testing::processed(buffer, chain);
  EXPECT_TRUE(std::ranges::all_of(out, [](float x) { return std::isfinite(x); }));
}

}  // namespace
}  // namespace ostrel::track::player::effects
