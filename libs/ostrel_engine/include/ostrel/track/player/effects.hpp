#pragma once
// A layer's effect chain: the effects of its `@effect` lines resolved against the
// song and the document, turned into processors with their own state, and run over
// the layer's rendered stereo buffer in place, a block of frames through each
// processor in turn. Every processor's output is a finite number.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/song/effect.hpp"
#include "ostrel/song/tempo.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/player_error.hpp"

namespace ostrel::track::player::effects {

// A song's params by name, read by the param-bound filters.
using Params = std::map<std::string, float>;

struct StereoFrame {
  float left = 0.0f;
  float right = 0.0f;

  bool operator==(const StereoFrame&) const = default;
};

// The longest delay line a chain allocates unless told otherwise: two minutes of
// frames at the engine's rate, so that an infinite delay read from a file cannot ask
// for endless memory. `apply_effects` limits its lines to the buffer's length
// instead, since no longer delay can sound inside it.
inline constexpr std::size_t default_longest_line = 120 * 44100;

// A ring of stereo frames: each frame written comes out again `length()` frames later.
class DelayLine {
 public:
  // Zero-filled, at least one frame long.
  explicit DelayLine(std::size_t frames);

  std::size_t length() const { return frames_.size(); }
  // The frame at the current position, written `length()` frames ago.
  StereoFrame read() const { return frames_[position_]; }
  // Replaces the frame at the current position and moves to the next one.
  void write_and_advance(StereoFrame frame);
  // The frames from the current position on, at most `count` and not past the end
  // of the ring: each is read and then replaced in place before `advance`.
  std::span<StereoFrame> run(std::size_t count);
  // Moves the position on by `count` frames, wrapping at the end.
  void advance(std::size_t count);

 private:
  std::vector<StereoFrame> frames_;
  std::size_t position_ = 0;
};

// One-pole low-pass: s += c * (x - s).
struct Lowpass {
  StereoFrame state;
  float coefficient = 0.0f;

  // Negative and NaN cutoffs count as 0 Hz.
  Lowpass(double cutoff, float sample_rate);
  StereoFrame process(StereoFrame input);
  void process_block(std::span<StereoFrame> frames);
  void keep_state_finite();
};

// One-pole high-pass: y = (1 - c) * (y_prev + x - x_prev).
struct Highpass {
  StereoFrame previous_output;
  StereoFrame previous_input;
  float coefficient = 0.0f;

  // Negative and NaN cutoffs count as 0 Hz.
  Highpass(double cutoff, float sample_rate);
  StereoFrame process(StereoFrame input);
  void process_block(std::span<StereoFrame> frames);
  // Sets a state that overflowed back to silence.
  void keep_state_finite();
};

// A single delay with feedback, blended with the dry signal.
struct Echo {
  DelayLine line;
  float feedback = 0.0f;  // 0 .. 0.95
  float mix = 0.0f;       // 0 .. 1

  Echo(const song::Effect::Echo& effect, float sample_rate, std::size_t longest_line);
  StereoFrame process(StereoFrame input);
  void process_block(std::span<StereoFrame> frames);
};

// A sine gain swing between 1 - depth and 1.
struct Tremolo {
  float phase = 0.0f;  // radians, kept within one cycle
  float phase_step = 0.0f;
  float depth = 0.0f;  // 0 .. 1

  Tremolo(const song::Effect::Tremolo& effect, float sample_rate);
  StereoFrame process(StereoFrame input);
  void process_block(std::span<StereoFrame> frames);
  // The phase after that many more frames, to the bit the one running them gives.
  void skip(std::uint64_t frames);
};

// Rounds every sample to a grid of 1 / levels.
struct Bitcrusher {
  float levels = 2.0f;  // 2^bits, bits 1 .. 16
  float inverse = 0.5f;  // 1 / levels

  explicit Bitcrusher(const song::Effect::Bitcrusher& effect);
  StereoFrame process(StereoFrame input) const;
  void process_block(std::span<StereoFrame> frames);
};

// A gain that follows the louder channel's peak above the threshold, reaching its
// target with the attack time when falling and the release time when rising.
struct Compressor {
  float threshold = 0.0f;
  float ratio = 1.0f;
  float inverse_ratio = 1.0f;
  float attack_step = 1.0f;
  float release_step = 1.0f;
  float gain = 1.0f;

  Compressor(const song::Effect::Compressor& effect, float sample_rate);
  // The gain a frame drives toward.
  float target_of(StereoFrame input) const;
  // The gain after one more frame toward the target.
  float follow(float target);
  StereoFrame process(StereoFrame input);
  void process_block(std::span<StereoFrame> frames);
  // Sets a state that overflowed back to silence.
  void keep_state_finite();
};

// Two shelves split at the middle of the two band frequencies: the band below gets
// the low gain, the band above the high gain.
struct Eq {
  Lowpass below;  // at the crossover
  float high_gain = 1.0f;
  float low_minus_high = 0.0f;

  Eq(const song::Effect::Eq& effect, float sample_rate);
  // Both gains are 1 (0 dB): the eq leaves every sample as it is.
  static bool is_flat(const song::Effect::Eq& effect);
  StereoFrame process(StereoFrame input);
  void process_block(std::span<StereoFrame> frames);
  // Sets a state that overflowed back to silence.
  void keep_state_finite();
};

// A predelay and four combs mixed through a Hadamard feedback matrix.
struct Reverb {
  std::optional<DelayLine> predelay;  // none for a predelay shorter than two frames
  std::array<DelayLine, 4> combs;
  float feedback = 0.0f;
  float mix = 0.0f;

  Reverb(const song::Effect::Reverb& effect, float sample_rate, std::size_t longest_line);
  StereoFrame process(StereoFrame input);
  void process_block(std::span<StereoFrame> frames);
};

// Every processor's `process_block` runs it over a block of frames in place and
// leaves only finite samples; `process` is one frame of the same, unchecked.
using Processor = std::variant<Lowpass, Highpass, Echo, Tremolo, Bitcrusher, Compressor, Eq, Reverb>;

// The processors of a resolved effect list, in list order, one for each effect that
// changes the sound. A delay sync or reverb preset that was not resolved first
// needs a tempo or a document and yields none.
class EffectChain {
 public:
  // The param-bound filters read their param once, here; a missing param reads 0.
  EffectChain(std::span<const song::Effect> effects, float sample_rate, const Params& params,
              std::size_t longest_line = default_longest_line);

  const std::vector<Processor>& processors() const { return processors_; }

  // One frame through every processor in order. A sample that is not a finite
  // number enters as silence, so it cannot poison filter and delay state, and
  // every processor's output is kept finite the same way.
  StereoFrame process(StereoFrame input);

  // Every whole frame of an interleaved stereo buffer in place, with denormal
  // numbers flushed to zero; a trailing odd sample is left as it is. A state that
  // overflows is set back to silence at the end of its block of frames.
  void run(std::span<float> buffer);

  // How long what went in still sounds: the frames after which anything that went in
  // has died away below a ten-thousandth (-80 dB) of its level at the output. None
  // when a stage that rounds samples to steps follows one that remembers, since
  // however small a difference left over, it can move a sample across a step.
  std::optional<std::uint64_t> tail_frames() const;
  // How long the chain goes on sounding once nothing more goes in: the frames after
  // which whatever an input of at most full scale left in it has died away below
  // -90 dBFS. None when it would never die away or not within 2^64 frames.
  std::optional<std::uint64_t> ring_out_frames() const;
  // Moves the stages whose effect depends on the time alone (the tremolo's swing)
  // to where that many frames run through from here would leave them; the others
  // keep their state.
  void skip(std::uint64_t frames);
  // Whether silence run through the chain as it was built comes out as silence (+0.0)
  // and leaves every state as it was but for what `skip` moves: a compressor whose
  // threshold lies below the faintest level it measures moves its gain even then.
  bool rests_on_silence() const;

 private:
  // Each processor in turn over the whole block, its output kept finite.
  void run_block(std::span<StereoFrame> frames);

  std::vector<Processor> processors_;
};

// The layer's effects ready for a chain: a delay sync becomes an echo of its beats in
// the song's seconds (counted from beat 0, so a ramp bends it), a reverb preset
// becomes a reverb with the preset's settings, or "unknown reverb '{}'"; every
// other effect is copied.
std::expected<std::vector<song::Effect>, PlayerError> apply_layer_effects(std::span<const song::Effect> effects,
                                                                          const song::Tempo& tempo,
                                                                          const bank::SoundBank& bank);

// Where the machine has AVX2 the effects work on four frames per vector, else on
// two. Turning the wide kernels off runs the portable ones on any machine, so both
// can be checked on one; results are the same to the bit.
void use_wide_kernels(bool wide);

// Builds the chain for this buffer and runs it over every whole frame in place.
void apply_effects(std::span<float> buffer, std::span<const song::Effect> effects, float sample_rate,
                   const Params& params);

// The chain's one-pole low-pass alone over a whole stereo buffer, from a state of 0.
void apply_lowpass(std::span<float> buffer, float cutoff, float sample_rate);

}  // namespace ostrel::track::player::effects
