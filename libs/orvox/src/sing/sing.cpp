/*
 * Renders a list of notes into one buffer of samples. sing() checks the rate and the total length
 * through sung_samples(), walks the notes with one Phrase, then fades and normalises the result.
 * For each note the Phrase lays out glides, aspiration and burst in samples, builds one frame per
 * sample from the blends of the note and its neighbours, and hands it to the voice box. The
 * oscillators and filters in that box run on from note to note, so the notes have to be sung once
 * each and in order.
 */
#include "orvox/sing/sing.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "finish.hpp"
#include "orvox/sing/targets.hpp"
#include "tamsel/saturate.hpp"
#include "voice_box.hpp"

namespace orvox::sing {
namespace {

using detail::Frame;

constexpr double shortest_transition_seconds = 0.03;
constexpr double longest_burst_seconds = 0.028;
constexpr double longest_aspiration_seconds = 0.08;
constexpr double burst_rise_seconds = 0.008;
constexpr double vibrato_fade_seconds = 0.4;
constexpr float short_share = 0.12f;  // of the note, for consonants
constexpr float long_share = 0.45f;   // of the note, between vowels, l, r, j and h
constexpr float burst_voicing = 0.55f;
constexpr float burst_peak = 0.6f;

// `b` must not be 0. Glides and bursts are tested for `j` lying inside them first, so an empty one
// is not divided by.
float ratio(std::size_t a, std::size_t b) { return static_cast<float>(a) / static_cast<float>(b); }

bool closes_quickly(const phoneme::Phoneme& p) {
  return p.is_a<phoneme::Fricative>() || p.is_a<phoneme::Stop>() || p.is_nasal();
}

// Lengths in samples that hold for the whole phrase.
struct Lengths {
  std::size_t shortest_transition;
  std::size_t longest_burst;
  std::size_t longest_aspiration;
  // At least 1, because release() divides by it.
  std::size_t burst_rise;

  explicit Lengths(float rate)
      : shortest_transition(detail::samples_in(shortest_transition_seconds, rate)),
        longest_burst(detail::samples_in(longest_burst_seconds, rate)),
        longest_aspiration(detail::samples_in(longest_aspiration_seconds, rate)),
        burst_rise(std::max<std::size_t>(detail::samples_in(burst_rise_seconds, rate), 1)) {}
};

// Length of the glide on one side of a join, where `n` is the length of the note being planned and
// `flagged` is the later note of the pair. With n = 4410 at 44100 Hz a quick join wants 529
// samples and is raised to the shortest, 1323; a slow one gets 1984. The cap of n / 2 keeps a
// note's two glides from overlapping.
std::size_t transition(const Note& first, const Note& second, const Note& flagged, std::size_t n,
                       const Lengths& lengths) {
  const bool quick = closes_quickly(first.phoneme) || closes_quickly(second.phoneme) || flagged.short_transition != 0;
  const auto share = tamsel::saturate_cast<std::size_t>((quick ? short_share : long_share) * static_cast<double>(n));
  return std::min(std::max(share, lengths.shortest_transition), n / 2);
}

// How one note is laid out in samples.
struct NotePlan {
  std::size_t n = 0;
  std::size_t glide_in = 0;
  std::size_t glide_out = 0;
  std::size_t burst = 0;       // samples at the end that sound a stop's release
  std::size_t aspirated = 0;   // samples at the start breathed after a voiceless stop
  float glide_in_start = 0.5f;  // share of the way already gone when gliding in
};

// Holds the notes as a span, so the caller's notes must outlive it.
class Phrase {
 public:
  Phrase(std::span<const Note> notes, const voice::Voice& voice, float rate)
      : notes_(notes),
        targets_(targets(notes, voice.formant_shift)),
        rate_(rate),
        lengths_(rate),
        box_(voice, rate) {}

  void sing_note(std::size_t i, std::vector<float>& out) {
    const NotePlan plan = plan_note(i);
    for (std::size_t j = 0; j < plan.n; ++j) out.push_back(box_.sing(frame(i, plan, j)));
  }

 private:
  bool has_previous(std::size_t i) const { return i > 0; }
  bool has_next(std::size_t i) const { return i + 1 < notes_.size(); }

  NotePlan plan_note(std::size_t i) const {
    const Note& note = notes_[i];
    NotePlan plan;
    plan.n = detail::samples_in(note.seconds, rate_);
    const bool stop = note.phoneme.is_a<phoneme::Stop>();
    if (has_previous(i)) {
      const Note& previous = notes_[i - 1];
      plan.glide_in = transition(previous, note, note, plan.n, lengths_);
      // A stop does not glide out, so the note after it has the whole way to go. After other notes
      // the first half was already covered by their glide out.
      if (previous.phoneme.is_a<phoneme::Stop>()) plan.glide_in_start = 0.0f;
      if (previous.phoneme.is_voiceless_stop()) plan.aspirated = std::min(plan.n / 2, lengths_.longest_aspiration);
    }
    // A stop ends in its burst, which takes the place of a glide out.
    if (has_next(i) && !stop) plan.glide_out = transition(note, notes_[i + 1], notes_[i + 1], plan.n, lengths_);
    if (stop) plan.burst = std::max<std::size_t>(std::min(plan.n / 2, lengths_.longest_burst), 1);
    return plan;
  }

  // Settles one sample of note `i`; `j` must be below plan.n. The glide out of one note covers
  // shares 0 to 0.5 of the way and the glide in of the next covers 0.5 to 1, so the blend meets at
  // the join.
  Frame frame(std::size_t i, const NotePlan& plan, std::size_t j) const {
    const Note& note = notes_[i];
    const Blend& own = targets_[i].blend;
    Frame f;
    f.frequency = note.from + (note.to - note.from) * ratio(j, plan.n);
    // A voiceless obstruent takes the pitch at the neighbour's near end while gliding, and its own
    // line of pitch between the glides.
    const bool keeps_neighbour_pitch = note.phoneme.is_voiceless_obstruent();
    if (j < plan.glide_in) {
      const float c = plan.glide_in_start;
      // With a start of 0.5 and a glide of 100 samples, sample 50 is 0.75 of the way to this note.
      f.target = between(targets_[i - 1].blend, own, c + (1.0f - c) * ratio(j, plan.glide_in));
      if (keeps_neighbour_pitch) f.frequency = notes_[i - 1].to;
    } else if (j >= plan.n - plan.glide_out) {
      f.target = between(own, targets_[i + 1].blend, 0.5f * ratio(j - (plan.n - plan.glide_out), plan.glide_out));
      if (keeps_neighbour_pitch) f.frequency = notes_[i + 1].from;
    } else {
      f.target = own;
    }
    // Breath falls linearly from 1 to 0. The larger value wins, so a target that is breathy by
    // itself keeps its aspiration.
    if (j < plan.aspirated) f.target.aspiration = std::max(f.target.aspiration, 1.0f - ratio(j, plan.aspirated));
    f.voicing = f.target.voicing;
    f.level = f.target.amplitude;
    // Has to follow the lines above, because it replaces the target, voicing and level they set.
    if (j >= plan.n - plan.burst) release(f, targets_[i], plan, j);
    // Counted from the start of the note, so the vibrato fades in afresh on each one: 0.2 s in,
    // the scale is 0.5.
    f.vibrato_scale = static_cast<float>(std::min(static_cast<double>(j) / rate_ / vibrato_fade_seconds, 1.0));
    return f;
  }

  // The burst of a stop: its own target, partly voiced, rising over 8 ms to 0.6 and
  // falling to nothing at the end of the note.
  void release(Frame& f, const Target& stop, const NotePlan& plan, std::size_t j) const {
    const std::size_t e = j - (plan.n - plan.burst);
    f.target = stop.blend;
    // Uses the stop's own voicing, since the blend may carry voicing lent by a neighbour. A stop
    // with none of its own releases as pure noise.
    f.voicing = burst_voicing * stop.own_voicing;
    const float rise = std::min(ratio(e, lengths_.burst_rise), 1.0f);
    // At 48000 Hz a full burst has 1344 samples and a rise of 384, so sample 192 gives 0.5 * 1152
    // / 1344 * 0.6, about 0.26. The stop's amplitude is the lower bound.
    f.level = std::max(stop.blend.amplitude, rise * ratio(plan.n - j, plan.burst) * burst_peak);
  }

  std::span<const Note> notes_;
  std::vector<Target> targets_;
  float rate_;
  Lengths lengths_;
  detail::VoiceBox box_;
};

// Seconds of the notes that are sung: negative and not finite lengths count 0.
double sung_seconds(std::span<const Note> notes) {
  double total = 0.0;
  for (const Note& note : notes) {
    if (std::isfinite(note.seconds) && note.seconds > 0.0f) total += note.seconds;
  }
  return total;
}

}  // namespace

// Written as an accepting range, so NaN fails both comparisons and is refused.
std::expected<void, SingError> check_rate(float sample_rate) {
  if (sample_rate >= lowest_sample_rate && sample_rate <= highest_sample_rate) return {};
  return std::unexpected(SingError{"sample rate of " + number_text(sample_rate) + " Hz is outside " +
                                   number_text(lowest_sample_rate) + " to " + number_text(highest_sample_rate) +
                                   " Hz"});
}

std::expected<void, SingError> check_length(double seconds) {
  if (seconds <= longest_phrase_seconds) return {};
  return std::unexpected(SingError{"sung phrase of " + number_text(seconds) + " s is longer than " +
                                   number_text(longest_phrase_seconds) + " s"});
}

// Checks the limits before counting, which bounds the buffer sing() reserves. Samples are counted
// note by note, as plan_note() does, so the total matches what is pushed.
std::expected<std::size_t, SingError> sung_samples(std::span<const Note> notes, float sample_rate) {
  if (auto rate = check_rate(sample_rate); !rate) return std::unexpected(rate.error());
  if (auto length = check_length(sung_seconds(notes)); !length) return std::unexpected(length.error());
  std::size_t total = 0;
  for (const Note& note : notes) total += detail::samples_in(note.seconds, sample_rate);
  return total;
}

std::expected<std::vector<float>, SingError> sing(std::span<const Note> notes, const voice::Voice& voice,
                                                  float sample_rate) {
  const auto total = sung_samples(notes, sample_rate);
  if (!total) return std::unexpected(total.error());
  if (*total == 0) return std::vector<float>{};
  std::vector<float> out;
  out.reserve(*total);
  // VoiceBox expects a clamped voice, and the same clamped formant shift goes into the targets.
  Phrase phrase(notes, voice.clamped(), sample_rate);
  for (std::size_t i = 0; i < notes.size(); ++i) phrase.sing_note(i, out);
  detail::fade_ends(out, sample_rate);
  detail::normalise_peak(out);
  return out;
}

}  // namespace orvox::sing
