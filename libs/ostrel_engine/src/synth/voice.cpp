/*
 * Renders one note of a sound block by block. Before each block the voice checks whether it has
 * ended and how many samples remain; it then works out amplitudes and frequencies, sums the
 * partials and applies noise, distortion and filter. Position, partial phases, noise and filter
 * state carry over, so samples come out strictly in order. A fixed note lasts its length plus its
 * release, while a sustained one runs until a flag shared with its handle is set. Values that hold
 * through a block are computed once for it.
 */
#include "ostrel/synth/voice.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "cycle_read.hpp"
#include "voice_block.hpp"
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

// Sums beyond endless_samples are held there, so a very long note plus its release cannot wrap
// round to a short one.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > endless_samples - b ? endless_samples : a + b;
}

// One point is enough, because the curve cursor returns a lone point's value at every position.
std::vector<WavePoint> flat_curve(float y) { return {WavePoint{0.0f, y, CurveShape::linear()}}; }

// A sample that is not a finite number would spread through every sum and filter
// after it; it is heard as silence instead.
float finite_or_silent(float value) { return std::isfinite(value) ? value : 0.0f; }

// Requiring an offset here is what lets pitch_offset take a remainder by the number of offsets.
bool arpeggiates(const song::Arpeggio& arpeggio) { return !arpeggio.offsets.empty() && arpeggio.rate > 0.0f; }

// The count of arpeggio steps begun before `seconds`.
std::uint64_t arpeggio_step(const song::Arpeggio& arpeggio, double seconds) {
  // At 8 steps per second, 0.3 seconds gives 2.4 and so step 2.
  return tamsel::saturate_cast<std::uint64_t>(std::floor(static_cast<double>(arpeggio.rate) * seconds));
}

}  // namespace

Voice::Voice(song::Sound sound, float frequency, std::chrono::duration<double> duration)
    : Voice(std::move(sound), flat_curve(frequency), flat_curve(1.0f), duration) {}

Voice::Voice(song::Sound sound, RepeatedCurve frequency_curve, RepeatedCurve gain_curve,
             std::chrono::duration<double> duration)
    : sound_(std::move(sound)),
      frequency_curve_(std::move(frequency_curve)),
      gain_curve_(std::move(gain_curve)),
      note_samples_(samples_of(duration)),
      attack_samples_(stage_samples(sound_.attack)),
      decay_samples_(stage_samples(sound_.decay)),
      release_samples_(stage_samples(sound_.release)),
      filter_env_samples_(stage_samples(sound_.filter_envelope)) {
  // The parameter has been moved from by now, so the member is read. The stage lengths above read
  // it too, so sound_ must be declared before them in the class.
  partials_ = partials_of(sound_);
}

Voice Voice::ramped(song::Sound sound, RepeatedCurve frequency_curve, RepeatedCurve gain_curve,
                    std::chrono::duration<double> duration) {
  return Voice(std::move(sound), std::move(frequency_curve), std::move(gain_curve), duration);
}

// The zero duration is only a starting value; the note length is then set to endless_samples.
std::pair<Voice, VoiceHandle> Voice::sustained(song::Sound sound, float frequency) {
  Voice voice(std::move(sound), frequency, std::chrono::duration<double>(0.0));
  voice.sustained_ = true;
  voice.note_samples_ = endless_samples;
  // Once released, the voice runs for the longest of its release, its decay and a fixed minimum.
  voice.held_release_samples_ = std::max({voice.release_samples_, voice.decay_samples_, min_held_release_samples});
  // Voice and handle share ownership of the flag, so it stays valid whichever of them goes first.
  voice.release_flag_ = std::make_shared<std::atomic<bool>>(false);
  VoiceHandle handle(voice.release_flag_);
  return {std::move(voice), std::move(handle)};
}

Voice Voice::with_tables(Wavetables tables) && {
  return std::move(*this).with_shared_tables(std::make_shared<const Wavetables>(std::move(tables)));
}

Voice Voice::with_shared_tables(SharedWavetables tables) && {
  // The partials point into these tables, so the voice holds its reference for as long as it may
  // render from them.
  tables_ = std::move(tables);
  use_tables(partials_, tables_.get());
  return std::move(*this);
}

Voice Voice::with_lfo_tables(Wavetable vibrato, Wavetable tremolo) && {
  vibrato_table_ = std::move(vibrato);
  tremolo_table_ = std::move(tremolo);
  return std::move(*this);
}

std::optional<std::chrono::duration<double>> Voice::total_duration() const {
  // The end of a sustained voice is unknown until it is released.
  if (sustained_) return std::nullopt;
  const auto samples = saturating_add(note_samples_, release_samples_);
  return std::chrono::duration<double>(static_cast<double>(samples) / static_cast<double>(sample_rate_));
}

double Voice::seconds(std::uint64_t p) const {
  return static_cast<double>(p) / static_cast<double>(sample_rate_);
}

// Progress passes 1 during the release: position 60000 of a 48000-sample note is 1.25. A note of
// no length stays at 0 instead of dividing by zero.
double Voice::note_progress(std::uint64_t p) const {
  return note_samples_ == 0 ? 0.0 : static_cast<double>(p) / static_cast<double>(note_samples_);
}

// Besides answering, this notes the release: the first call that finds the flag set stores the
// current position, and later calls measure from there. As render calls it before each block, a
// release begins at a block boundary.
bool Voice::ended() {
  if (!sustained_) return position_ >= saturating_add(note_samples_, release_samples_);
  if (!released_ && release_flag_ && release_flag_->load(std::memory_order_acquire)) {
    released_ = true;
    release_start_ = position_;
  }
  return released_ && position_ - release_start_ >= held_release_samples_;
}

// Call this only after ended has returned false, or the subtractions could wrap below zero. An
// unreleased voice offers one block at a time, so the flag is looked at again soon.
std::uint64_t Voice::samples_left() const {
  if (!sustained_) return saturating_add(note_samples_, release_samples_) - position_;
  if (!released_) return block_samples;
  return held_release_samples_ - (position_ - release_start_);
}

// With a depth of 0.4 the factor runs from 1 at an LFO value of -1 down to 0.6 at 1. Without a
// table it rests at the middle, 0.8.
float Voice::tremolo_factor(std::uint64_t p) const {
  const float depth = sound_.tremolo.depth;
  if (!(depth > 0.0f)) return 1.0f;
  if (tremolo_table_.empty()) return 1.0f - depth * 0.5f;
  const float lfo = read_lfo(tremolo_table_, sound_.tremolo.rate, seconds(p));
  return 1.0f - depth * (0.5f + 0.5f * lfo);
}

float Voice::noise_value() {
  if (!(sound_.noise > 0.0f)) return 0.0f;
  // A linear congruential step that relies on unsigned wraparound. The low 16 bits, the least
  // random ones, are dropped; an upper value of 49152 becomes 0.5.
  noise_state_ = noise_state_ * 1103515245u + 12345u;
  return static_cast<float>(noise_state_ >> 16) / 32768.0f - 1.0f;
}

// The offset is in semitones, summed from slide, vibrato and arpeggio. The slide fades linearly to
// nothing: an amount of 12 over 0.2 seconds still adds 9 after 0.05 seconds.
float Voice::pitch_offset(std::uint64_t p) const {
  float offset = 0.0f;
  const double t = seconds(p);
  if (sound_.slide_time > 0.0f) {
    offset = static_cast<float>(std::max(0.0, 1.0 - t / static_cast<double>(sound_.slide_time))) * sound_.slide_amount;
  }
  if (sound_.vibrato.depth > 0.0f && !vibrato_table_.empty()) {
    offset += sound_.vibrato.depth * read_lfo(vibrato_table_, sound_.vibrato.rate, t);
  }
  if (arpeggiates(sound_.arpeggio)) {
    const song::Arpeggio& arpeggio = sound_.arpeggio;
    offset += arpeggio.offsets[arpeggio_step(arpeggio, t) % arpeggio.offsets.size()];
  }
  return offset;
}

// True only when the offset is the same from p to q. A finished slide stays at zero, and since
// arpeggio steps only move forward, equal steps at both ends mean no change between them.
bool Voice::pitch_offset_holds(std::uint64_t p, std::uint64_t q) const {
  const double t = seconds(p);
  if (sound_.slide_time > 0.0f && 1.0 - t / static_cast<double>(sound_.slide_time) > 0.0) return false;
  if (sound_.vibrato.depth > 0.0f && !vibrato_table_.empty()) return false;
  return !arpeggiates(sound_.arpeggio) ||
         arpeggio_step(sound_.arpeggio, t) == arpeggio_step(sound_.arpeggio, seconds(q));
}

float Voice::pitch_factor(float offset) {
  // The power is recomputed only when the offset changes. An offset of 12 doubles the frequency
  // and -12 halves it.
  if (offset != offset_) {
    offset_ = offset;
    offset_factor_ = std::exp2(offset / 12.0f);
  }
  return offset_factor_;
}

float Voice::filter_coefficient(std::uint64_t p) {
  // This runs from 1 down to 0 over the filter envelope, so the cutoff starts at filter_cutoff +
  // filter_env and settles on filter_cutoff. Without an envelope it is 0 from the start.
  float closing = 0.0f;
  if (filter_env_samples_ > 0) {
    closing = 1.0f - static_cast<float>(
                         std::min(static_cast<double>(p) / static_cast<double>(filter_env_samples_), 1.0));
  }
  closing = waveform::eased(sound_.filter_envelope.shape, closing);
  const float cutoff = std::max(0.0f, sound_.filter_cutoff + sound_.filter_env * closing);
  if (cutoff != cutoff_) {
    cutoff_ = cutoff;
    // The coefficient of a one-pole low-pass: a cutoff of 1000 Hz at 48000 samples per second
    // gives about 0.123. It is kept until the cutoff moves, to save the exponential.
    coefficient_ = 1.0f - std::exp(-static_cast<float>(two_pi) * cutoff / static_cast<float>(sample_rate_));
  }
  return coefficient_;
}

void Voice::amplitudes(std::uint64_t p, std::span<float> out) {
  // The block must not be empty, or this would wrap; render passes at least one sample.
  const std::uint64_t last = p + out.size() - 1;
  const double from = note_progress(p);
  const bool tremolo_holds = !(sound_.tremolo.depth > 0.0f) || tremolo_table_.empty();
  const bool gain_holds = gain_cursor_.is_flat_over(gain_curve_, from, note_progress(last));
  const float gain = gain_cursor_.at(gain_curve_, from);
  // When tremolo, gain and envelope level all hold, a single product fills the block.
  if (tremolo_holds && gain_holds && level_holds(p, last)) {
    std::fill(out.begin(), out.end(), tremolo_factor(p) * level(p) * sound_.volume * gain * 0.5f);
    return;
  }
  // The envelope levels are written into out first, and the loop then scales them in place.
  levels(p, out);
  const float tremolo = tremolo_factor(p);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint64_t at = p + i;
    const float tremolo_at = tremolo_holds ? tremolo : tremolo_factor(at);
    const float gain_at = gain_holds ? gain : gain_cursor_.at(gain_curve_, note_progress(at));
    out[i] = tremolo_at * out[i] * sound_.volume * gain_at * 0.5f;
  }
}

// Returns a single value when the pitch holds for the block, which run_phase applies to every
// sample, and otherwise one value per sample.
std::span<const float> Voice::frequencies(std::uint64_t p, std::span<float> out) {
  const std::uint64_t last = p + out.size() - 1;
  const auto frequency = [&](std::uint64_t at) {
    // The cursor searches forward from where it last stopped, so positions have to be asked for in
    // rising order.
    const float base = frequency_cursor_.at(frequency_curve_, note_progress(at));
    const float offset = pitch_offset(at);
    return offset != 0.0f ? base * pitch_factor(offset) : base;
  };
  if (pitch_offset_holds(p, last) &&
      frequency_cursor_.is_flat_over(frequency_curve_, note_progress(p), note_progress(last))) {
    out[0] = frequency(p);
    return out.first(1);
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = frequency(p + i);
  return out;
}

std::span<const float> Voice::duty_progress(std::uint64_t p, std::span<float> out) const {
  const auto progress = [&](std::uint64_t at) { return static_cast<float>(std::min(note_progress(at), 1.0)); };
  // Progress stops at 1, so the duty holds through the release and one value is enough.
  if (sound_.duty_sweep == 0.0f || note_samples_ == 0 || note_progress(p) >= 1.0) {
    out[0] = sound_.duty_sweep == 0.0f ? 0.0f : progress(p);
    return out.first(1);
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = progress(p + i);
  return out;
}

// Noise and distortion come before the amplitude, so the drive does not weaken as the note fades.
// The filter comes after it and smooths the amplitude changes as well.
void Voice::shape_block(std::uint64_t p, std::span<float> out, std::span<const float> amplitude) {
  const bool distorts = sound_.distortion > 0.0f;
  const bool filters = sound_.filter_cutoff > 0.0f;
  if (!distorts && !filters && sound_.noise == 0.0f) {
    // No noise is added and nothing follows the amplitudes: the plain notes.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = finite_or_silent(out[i] * amplitude[i]);
    return;
  }
  const float drive = 1.0f + sound_.distortion;
  const float noise = sound_.noise;
  for (std::size_t i = 0; i < out.size(); ++i) {
    float x = noise * noise_value() + out[i];
    if (distorts) x = std::tanh(x * drive);
    float y = finite_or_silent(x * amplitude[i]);
    if (filters) {
      // Each sample moves the state part of the way to the input: from 0 towards 1 with a
      // coefficient of 0.25 it reads 0.25, then 0.4375. A state that is not finite would otherwise
      // spoil every later sample.
      filter_state_ = finite_or_silent(filter_state_ + (y - filter_state_) * filter_coefficient(p + i));
      y = filter_state_;
    }
    out[i] = y;
  }
}

// The block may hold at most block_samples samples, the size of the scratch arrays; render sees to
// that.
void Voice::render_block(std::span<float> out) {
  const std::uint64_t p = position_;
  std::array<float, block_samples> amplitude;
  std::array<float, block_samples> frequency;
  std::array<float, block_samples> duty;
  const std::span<float> amplitude_block = std::span(amplitude).first(out.size());
  amplitudes(p, amplitude_block);
  // The partials add to what is already there, so the block has to start silent.
  std::fill(out.begin(), out.end(), 0.0f);
  add_partials(partials_, PartialBlock{out, frequencies(p, std::span(frequency).first(out.size())),
                                       duty_progress(p, std::span(duty).first(out.size())), sound_.duty_sweep,
                                       sound_.steps, static_cast<double>(sample_rate_)});
  shape_block(p, out, amplitude_block);
  // The position moves on only now, after every part of the block was computed from the same p.
  position_ += out.size();
}

// Returns how many samples were written. Fewer than asked for means the voice has ended, and the
// rest of out is left untouched.
std::size_t Voice::render(std::span<float> out) {
  std::size_t done = 0;
  while (done < out.size() && !ended()) {
    const std::size_t count =
        std::min<std::uint64_t>({out.size() - done, block_samples, samples_left()});
    render_block(out.subspan(done, count));
    done += count;
  }
  return done;
}

std::optional<float> Voice::next() {
  float sample = 0.0f;
  // Each call is a block of one sample, so a release is noticed at the very next sample.
  if (render({&sample, 1}) == 0) return std::nullopt;
  return sample;
}

}  // namespace ostrel::synth
