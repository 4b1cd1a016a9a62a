#pragma once
// One synthesised note as a stream of mono 32-bit float samples at 44100 Hz: the
// sound's harmonics read from wavetables on one shared phase, through noise,
// distortion, envelope, tremolo, volume, a gain curve and an optional lowpass, with
// the pitch moved by a frequency curve, a slide, a vibrato and an arpeggio. A voice
// plays once for a note's length plus its release, or is held until its handle
// releases it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/sound.hpp"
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
  // fraction of the note's length.
  static Voice ramped(song::Sound sound, std::vector<song::WavePoint> frequency_curve,
                      std::vector<song::WavePoint> gain_curve, std::chrono::duration<double> duration);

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
  Voice(song::Sound sound, std::vector<song::WavePoint> frequency_curve, std::vector<song::WavePoint> gain_curve,
        std::chrono::duration<double> duration);

  // The seconds from the sample position.
  double seconds() const;
  float attack_level() const;
  float held_level() const;
  float one_shot_level() const;
  // The falling stages' shape after a held voice is released.
  song::CurveShape held_release_shape() const;
  // Whether the stream has ended; notices a release of a held voice.
  bool ended();
  float tremolo_factor() const;
  float noise_value();
  float harmonics_sum() const;
  float lowpass(float y);
  float frequency(double progress) const;
  float pitch_offset() const;
  double note_progress() const;

  song::Sound sound_;
  std::vector<song::WavePoint> frequency_curve_;
  std::vector<song::WavePoint> gain_curve_;
  SharedWavetables tables_;
  Wavetable vibrato_table_;
  Wavetable tremolo_table_;
  std::uint32_t sample_rate_ = sample_rate_hz;
  // The shared phase in radians, never wrapped: a harmonic at a fractional multiple
  // reads its own multiple of it. Double precision keeps the pitch of long and
  // held notes; a 32-bit phase this large would lose its fine steps.
  double phase_ = 0.0;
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
