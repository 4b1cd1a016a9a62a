#pragma once
// One synthesised note as a stream of mono 32-bit float samples at 44100 Hz: the
// sound's harmonics read from wavetables, each on a phase of its own, through
// noise, distortion, envelope, tremolo, volume, a gain curve and an optional
// lowpass, with the pitch moved by a frequency curve, a slide, a vibrato and an
// arpeggio. A voice plays once for a note's length plus its release, or is held
// until its handle releases it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/synth/curve_cursor.hpp"
#include "ostrel/synth/partials.hpp"
#include "ostrel/synth/wavetable.hpp"

namespace ostrel::synth {

inline constexpr std::uint32_t sample_rate_hz = 44100;
// The shortest release of a held voice, about 15 ms.
inline constexpr std::uint64_t min_held_release_samples = 662;
inline constexpr std::uint64_t endless_samples = std::numeric_limits<std::uint64_t>::max();

// Releases one held voice. Any thread may call `release`; the voice sees it at its
// next sample. Dropping the handle leaves the voice sounding.
class VoiceHandle {
 public:
  explicit VoiceHandle(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}

  void release() const {
    if (flag_) flag_->store(true, std::memory_order_release);
  }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

class Voice {
 public:
  // A note of one frequency in Hz at full gain.
  Voice(song::Sound sound, float frequency, std::chrono::duration<double> duration);

  // A note whose frequency (y in Hz) and gain factor follow curves over x = the
  // fraction of the note's length, each played as often as it repeats.
  static Voice ramped(song::Sound sound, RepeatedCurve frequency_curve, RepeatedCurve gain_curve,
                      std::chrono::duration<double> duration);

  // A voice that sounds until the handle releases it, then for the longest of its
  // release, its decay and 662 samples.
  static std::pair<Voice, VoiceHandle> sustained(song::Sound sound, float frequency);

  // The tables of the harmonics, one per harmonic in order; a harmonic without a
  // table, or with an empty one, is silent.
  [[nodiscard]] Voice with_tables(Wavetables tables) &&;
  // The same with a table set shared by many voices of one sound.
  [[nodiscard]] Voice with_shared_tables(SharedWavetables tables) &&;
  // One cycle each of the vibrato and tremolo shapes; an empty table gives no
  // vibrato and a tremolo at half its depth.
  [[nodiscard]] Voice with_lfo_tables(Wavetable vibrato, Wavetable tremolo) &&;

  // The next sample, or none once the voice has ended. Allocates nothing.
  std::optional<float> next();
  // The next samples into `out`: as many as fit, fewer only when the voice ends.
  // Returns how many were written; the same samples as that many calls of `next`.
  // Allocates nothing.
  std::size_t render(std::span<float> out);

  // The envelope level at the current position.
  float envelope() const;

  static constexpr std::uint16_t channels() { return 1; }
  std::uint32_t sample_rate() const { return sample_rate_; }
  // The note length plus the release; none for a held voice.
  std::optional<std::chrono::duration<double>> total_duration() const;

  std::uint64_t position() const { return position_; }
  std::uint64_t note_samples() const { return note_samples_; }
  std::uint64_t attack_samples() const { return attack_samples_; }
  std::uint64_t decay_samples() const { return decay_samples_; }
  std::uint64_t release_samples() const { return release_samples_; }
  std::uint64_t filter_env_samples() const { return filter_env_samples_; }
  std::uint64_t held_release_samples() const { return held_release_samples_; }
  bool is_sustained() const { return sustained_; }
  bool is_released() const { return released_; }

 private:
  Voice(song::Sound sound, RepeatedCurve frequency_curve, RepeatedCurve gain_curve,
        std::chrono::duration<double> duration);

  // One stretch of samples within one block, written into `out`.
  void render_block(std::span<float> out);

  // The values below are those of the sample at position p.
  double seconds(std::uint64_t p) const;
  double note_progress(std::uint64_t p) const;
  float attack_level(std::uint64_t p) const;
  float held_level(std::uint64_t p) const;
  float decay_level(std::uint64_t p) const;
  float release_level(std::uint64_t p) const;
  float one_shot_level(std::uint64_t p) const;
  float level(std::uint64_t p) const;
  // Whether the level is the sustain level alone, with no stage moving it.
  bool level_is_held(std::uint64_t p) const;
  // Whether a one-shot voice's decay has fallen all the way.
  bool decay_is_over(std::uint64_t p) const;
  double decay_start() const;
  // Whether the level stays as it is from p to q.
  bool level_holds(std::uint64_t p, std::uint64_t q) const;
  // The falling stages' shape after a held voice is released.
  song::CurveShape held_release_shape() const;
  // Whether the stream has ended; notices a release of a held voice.
  bool ended();
  // Samples left before the end, for a held voice not yet released the most a block takes.
  std::uint64_t samples_left() const;
  float tremolo_factor(std::uint64_t p) const;
  float noise_value();
  float pitch_offset(std::uint64_t p) const;
  // Whether the pitch offset stays as it is from p to q.
  bool pitch_offset_holds(std::uint64_t p, std::uint64_t q) const;
  // 2^(offset / 12), worked out again only for a new offset.
  float pitch_factor(float offset);
  float filter_coefficient(std::uint64_t p);
  // One stage of the envelope: the shape eased over x0 + dx * p while `active`,
  // else level 1; `level` is the stage's level at one sample.
  struct StageRamp {
    song::CurveShape shape;
    double x0;
    double dx;
    bool (Voice::*active)(std::uint64_t) const;
    float (Voice::*level)(std::uint64_t) const;
  };
  bool attack_active(std::uint64_t p) const;
  bool decay_active(std::uint64_t p) const;
  bool release_active(std::uint64_t p) const;
  bool held_release_active(std::uint64_t p) const;
  StageRamp attack_ramp() const;
  StageRamp decay_ramp() const;
  StageRamp release_ramp() const;
  StageRamp held_release_ramp() const;
  void stage_levels(StageRamp ramp, std::uint64_t p, std::span<float> out) const;
  // The envelope level of each sample of the block.
  void levels(std::uint64_t p, std::span<float> out) const;
  // The factor of every stage that scales the sample, one per sample of the block.
  void amplitudes(std::uint64_t p, std::span<float> out);
  // The frequency of each sample; a single value when it holds for the whole block.
  std::span<const float> frequencies(std::uint64_t p, std::span<float> out);
  // The duty sweep's progress of each sample; a single value when it holds.
  std::span<const float> duty_progress(std::uint64_t p, std::span<float> out) const;
  // Noise, distortion, the amplitudes and the lowpass, over the summed harmonics.
  void shape_block(std::uint64_t p, std::span<float> out, std::span<const float> amplitude);

  song::Sound sound_;
  RepeatedCurve frequency_curve_;
  RepeatedCurve gain_curve_;
  SharedWavetables tables_;
  Wavetable vibrato_table_;
  Wavetable tremolo_table_;
  std::uint32_t sample_rate_ = sample_rate_hz;
  // One oscillator per harmonic, each with its own phase kept within one cycle, so
  // that a harmonic at a fractional multiple keeps its own fraction of the cycle.
  std::vector<Partial> partials_;
  CurveCursor frequency_cursor_;
  CurveCursor gain_cursor_;
  // The last pitch offset and its factor, and the last cutoff and its coefficient.
  float offset_ = 0.0f;
  float offset_factor_ = 1.0f;
  float cutoff_ = -1.0f;
  float coefficient_ = 0.0f;
  std::uint64_t position_ = 0;
  std::uint64_t note_samples_ = 0;
  std::uint64_t attack_samples_ = 0;
  std::uint64_t decay_samples_ = 0;
  std::uint64_t release_samples_ = 0;
  std::uint64_t filter_env_samples_ = 0;
  std::uint32_t noise_state_ = 0x12345678u;
  float filter_state_ = 0.0f;
  bool sustained_ = false;
  bool released_ = false;
  std::uint64_t release_start_ = 0;
  std::uint64_t held_release_samples_ = 0;
  std::shared_ptr<std::atomic<bool>> release_flag_;
};

}  // namespace ostrel::synth
