#include "ostrel/synth/voice.hpp"

#include <algorithm>
#include <cmath>

#include "cycle_read.hpp"
#include "ostrel/waveform.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::synth {
namespace {

using song::CurveShape;
using song::WavePoint;

std::uint64_t samples_of(std::chrono::duration<double> duration) {
  return tamsel::saturate_cast<std::uint64_t>(duration.count() * static_cast<double>(sample_rate_hz));
}

std::uint64_t stage_samples(const song::EnvelopeStage& stage) {
  return tamsel::saturate_cast<std::uint64_t>(stage.seconds * static_cast<float>(sample_rate_hz));
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > endless_samples - b ? endless_samples : a + b;
}

// A falling stage applies its shape to the level that remains.
float falling(CurveShape shape, double remaining) {
  return waveform::eased(shape, static_cast<float>(std::max(0.0, remaining)));
}

std::vector<WavePoint> flat_curve(float y) { return {WavePoint{0.0f, y, CurveShape::linear()}}; }

// A sample that is not a finite number would spread through every sum and filter
// after it; it is heard as silence instead.
float finite_or_silent(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

Voice::Voice(song::Sound sound, float frequency, std::chrono::duration<double> duration)
    : Voice(std::move(sound), flat_curve(frequency), flat_curve(1.0f), duration) {}

Voice::Voice(song::Sound sound, std::vector<WavePoint> frequency_curve, std::vector<WavePoint> gain_curve,
             std::chrono::duration<double> duration)
    : sound_(std::move(sound)),
      frequency_curve_(std::move(frequency_curve)),
      gain_curve_(std::move(gain_curve)),
      note_samples_(samples_of(duration)),
      attack_samples_(stage_samples(sound_.attack)),
      decay_samples_(stage_samples(sound_.decay)),
      release_samples_(stage_samples(sound_.release)),
      filter_env_samples_(stage_samples(sound_.filter_envelope)) {}

Voice Voice::ramped(song::Sound sound, std::vector<WavePoint> frequency_curve, std::vector<WavePoint> gain_curve,
                    std::chrono::duration<double> duration) {
  return Voice(std::move(sound), std::move(frequency_curve), std::move(gain_curve), duration);
}

std::pair<Voice, VoiceHandle> Voice::sustained(song::Sound sound, float frequency) {
  Voice voice(std::move(sound), frequency, std::chrono::duration<double>(0.0));
  voice.sustained_ = true;
  voice.note_samples_ = endless_samples;
  voice.held_release_samples_ = std::max({voice.release_samples_, voice.decay_samples_, min_held_release_samples});
  voice.release_flag_ = std::make_shared<std::atomic<bool>>(false);
  VoiceHandle handle(voice.release_flag_);
  return {std::move(voice), std::move(handle)};
}

Voice Voice::with_tables(Wavetables tables) && {
  return std::move(*this).with_shared_tables(std::make_shared<const Wavetables>(std::move(tables)));
}

Voice Voice::with_shared_tables(SharedWavetables tables) && {
  tables_ = std::move(tables);
  return std::move(*this);
}

Voice Voice::with_lfo_tables(Wavetable vibrato, Wavetable tremolo) && {
  vibrato_table_ = std::move(vibrato);
  tremolo_table_ = std::move(tremolo);
  return std::move(*this);
}

std::optional<std::chrono::duration<double>> Voice::total_duration() const {
  if (sustained_) return std::nullopt;
  const auto samples = saturating_add(note_samples_, release_samples_);
  return std::chrono::duration<double>(static_cast<double>(samples) / static_cast<double>(sample_rate_));
}

double Voice::seconds() const { return static_cast<double>(position_) / static_cast<double>(sample_rate_); }

double Voice::note_progress() const {
  return note_samples_ == 0 ? 0.0 : static_cast<double>(position_) / static_cast<double>(note_samples_);
}

float Voice::attack_level() const {
  if (position_ >= attack_samples_) return 1.0f;
  return waveform::eased(sound_.attack.shape,
                         static_cast<float>(static_cast<double>(position_) / static_cast<double>(attack_samples_)));
}

CurveShape Voice::held_release_shape() const {
  return sound_.release.seconds > 0.0f ? sound_.release.shape : sound_.decay.shape;
}

float Voice::held_level() const {
  if (!released_) return 1.0f;
  const double since = static_cast<double>(position_ - release_start_);
  const double span = static_cast<double>(std::max<std::uint64_t>(held_release_samples_, 1));
  return falling(held_release_shape(), 1.0 - since / span);
}

float Voice::one_shot_level() const {
  const auto p = static_cast<double>(position_);
  const auto note = static_cast<double>(note_samples_);
  float decay = 1.0f;
  if (decay_samples_ > 0) {
    const auto span = static_cast<double>(decay_samples_);
    const double decay_start = note - span;
    if (p - decay_start > 0.0) decay = falling(sound_.decay.shape, 1.0 - (p - decay_start) / span);
  }
  float release = 1.0f;
  if (position_ >= note_samples_ && release_samples_ > 0) {
    release = falling(sound_.release.shape, 1.0 - (p - note) / static_cast<double>(release_samples_));
  }
  return decay * release;
}

float Voice::envelope() const {
  const float attack = attack_level();
  const float body = sustained_ ? held_level() : one_shot_level();
  return (!std::isnan(body) && body < attack ? body : attack) * sound_.sustain;
}

bool Voice::ended() {
  if (!sustained_) return position_ >= saturating_add(note_samples_, release_samples_);
  if (!released_ && release_flag_ && release_flag_->load(std::memory_order_acquire)) {
    released_ = true;
    release_start_ = position_;
  }
  return released_ && position_ - release_start_ >= held_release_samples_;
}

float Voice::tremolo_factor() const {
  const float depth = sound_.tremolo.depth;
  if (!(depth > 0.0f)) return 1.0f;
  if (tremolo_table_.empty()) return 1.0f - depth * 0.5f;
  const float lfo = read_cycle(tremolo_table_, static_cast<double>(sound_.tremolo.rate) * two_pi * seconds());
  return 1.0f - depth * (0.5f + 0.5f * lfo);
}

float Voice::noise_value() {
  if (!(sound_.noise > 0.0f)) return 0.0f;
  noise_state_ = noise_state_ * 1103515245u + 12345u;
  return static_cast<float>(noise_state_ >> 16) / 32768.0f - 1.0f;
}

float Voice::harmonics_sum() const {
  const bool sweeps = sound_.duty_sweep != 0.0f;
  const double duty_progress = sweeps && note_samples_ != 0 ? std::min(note_progress(), 1.0) : 0.0;
  float sum = 0.0f;
  for (std::size_t k = 0; k < sound_.harmonics.size(); ++k) {
    const song::Harmonic& harmonic = sound_.harmonics[k];
    double angle = static_cast<double>(harmonic.multiplier) * phase_;
    if (sound_.steps > 0) {
      const auto steps = static_cast<double>(sound_.steps);
      angle = std::floor(angle / two_pi * steps) / steps * two_pi;
    }
    if (sweeps && harmonic.duty > 0.0f) {
      const float duty =
          std::clamp(harmonic.duty + sound_.duty_sweep * static_cast<float>(duty_progress), 0.0f, 1.0f);
      const double cycle = angle / two_pi;
      sum += cycle - std::trunc(cycle) < static_cast<double>(duty) ? harmonic.weight : -harmonic.weight;
    } else if (tables_ && k < tables_->size() && !(*tables_)[k].empty()) {
      sum += harmonic.weight * read_cycle((*tables_)[k], angle);
    }
  }
  return sum;
}

float Voice::lowpass(float y) {
  float closing = 0.0f;
  if (filter_env_samples_ > 0) {
    closing = 1.0f - static_cast<float>(std::min(
                         static_cast<double>(position_) / static_cast<double>(filter_env_samples_), 1.0));
  }
  closing = waveform::eased(sound_.filter_envelope.shape, closing);
  const float cutoff = std::max(0.0f, sound_.filter_cutoff + sound_.filter_env * closing);
  const float k = std::exp(-static_cast<float>(two_pi) * cutoff / static_cast<float>(sample_rate_));
  filter_state_ = finite_or_silent(filter_state_ + (y - filter_state_) * (1.0f - k));
  return filter_state_;
}

float Voice::pitch_offset() const {
  float offset = 0.0f;
  const double t = seconds();
  if (sound_.slide_time > 0.0f) {
    offset = static_cast<float>(std::max(0.0, 1.0 - t / static_cast<double>(sound_.slide_time))) * sound_.slide_amount;
  }
  if (sound_.vibrato.depth > 0.0f && !vibrato_table_.empty()) {
    offset += sound_.vibrato.depth * read_cycle(vibrato_table_, static_cast<double>(sound_.vibrato.rate) * two_pi * t);
  }
  const song::Arpeggio& arpeggio = sound_.arpeggio;
  if (!arpeggio.offsets.empty() && arpeggio.rate > 0.0f) {
    const auto step = tamsel::saturate_cast<std::uint64_t>(std::floor(static_cast<double>(arpeggio.rate) * t));
    offset += arpeggio.offsets[step % arpeggio.offsets.size()];
  }
  return offset;
}

float Voice::frequency(double progress) const {
  const float base = waveform::sample_envelope(frequency_curve_, static_cast<float>(progress));
  const float offset = pitch_offset();
  return offset != 0.0f ? base * std::exp2(offset / 12.0f) : base;
}

std::optional<float> Voice::next() {
  if (ended()) return std::nullopt;
  const float level = envelope();
  const float tremolo = tremolo_factor();
  float x = sound_.noise * noise_value() + harmonics_sum();
  if (sound_.distortion > 0.0f) x = std::tanh(x * (1.0f + sound_.distortion));
  const double progress = note_progress();
  const float gain = waveform::sample_envelope(gain_curve_, static_cast<float>(progress));
  float y = finite_or_silent(tremolo * level * x * sound_.volume * gain * 0.5f);
  if (sound_.filter_cutoff > 0.0f) y = lowpass(y);
  phase_ += static_cast<double>(frequency(progress)) * two_pi / static_cast<double>(sample_rate_);
  ++position_;
  return y;
}

}  // namespace ostrel::synth
