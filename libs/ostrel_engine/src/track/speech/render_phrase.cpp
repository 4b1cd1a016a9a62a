/*
 * Sings a run of notes as one phrase. Planning picks the voice, lays the notes end to end as
 * segments, records the frames and gain of each note and counts the samples, so bad text, an
 * unknown voice or too great a length is reported before any sound is made. Singing then
 * synthesises the segments and scales each note's frames. It only reads the finished layout, so
 * one plan can be sung more than once. A single pitched text goes through the same path as a
 * phrase of one note.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "orvox/ensemble.hpp"
#include "orvox/sing/sing.hpp"
#include "orvox/sing/syllable.hpp"
#include "orvox/voice.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render_time.hpp"
#include "ostrel/track/speech.hpp"
#include "ostrel/waveform.hpp"

namespace ostrel::track::speech {
namespace layout {

// Where one note's samples lie in the sung output.
struct NoteFrames {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // exclusive
};

// The gain of one note over the frames it is sung in.
struct NoteVolume {
  NoteFrames frames;
  std::vector<song::WavePoint> curve;
  float gain = 1.0f;
};

}  // namespace layout

namespace {

using layout::NoteFrames;
using layout::NoteVolume;

constexpr float singing_rate = 44100.0f;
constexpr double longest_phrase_seconds =
    static_cast<double>(player::render_time::max_render_frames) / player::sample_rate;

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// A length that is not a positive number counts as none.
float sung_length(const PhraseNote& note) {
  return std::isfinite(note.length_seconds) && note.length_seconds > 0.0f ? note.length_seconds : 0.0f;
}

// The silence between the note's end and the next note's start, never negative.
float gap_after(std::span<const PhraseNote> notes, std::size_t i) {
  if (i + 1 >= notes.size()) return 0.0f;
  // Notes at 0 s and 1 s, the first 0.75 s long, leave 0.25 s. If the first were 1.5 s long, the
  // result would be -0.5 and count as no gap.
  const float gap = notes[i + 1].start_seconds - (notes[i].start_seconds + sung_length(notes[i]));
  return std::isfinite(gap) && gap > 0.0f ? gap : 0.0f;
}

std::expected<orvox::voice::Voice, PlayerError> voice_of(const song::Sound& sound) {
  auto voice = orvox::voice::Voice::from_str(sound.voice);
  if (!voice) return std::unexpected(PlayerError::UnknownVoice{sound.voice});
  // Applied in order, so the last of several changes to one parameter wins.
  for (const song::VoiceOverride& change : sound.voice_overrides) {
    switch (change.param) {
      case song::VoiceParam::FormantShift: voice->formant_shift = change.value; break;
      case song::VoiceParam::Tilt: voice->tilt = change.value; break;
      case song::VoiceParam::Breathiness: voice->breathiness = change.value; break;
      case song::VoiceParam::Vibrato: voice->vibrato = change.value; break;
    }
  }
  return *voice;
}


// Holds the running time and the segments of the phrase, so add() must be called once per note, in
// singing order. After an error the note may be half added and the builder is of no more use. The
// name is only viewed and must outlive the builder.
class PhraseBuilder {
 public:
  explicit PhraseBuilder(std::string_view name) : name_(name) {}

  std::expected<NoteFrames, PlayerError> add(const PhraseNote& note, float gap) {
    std::vector<Syllable> syllables = syllables_of(note.text);
    if (syllables.empty()) return std::unexpected(PlayerError::VoiceNoteWithoutText{std::string(name_)});
    // The note carries on a word begun before it, so its first syllable must not get a word's
    // opening transition below.
    if (note.joins_previous) syllables.front().starts_word = false;
    const float length = sung_length(note);
    // The syllables share the note and the gap after it evenly, so the voice sings on through the
    // silence: 0.5 s with a gap of 0.1 s and two syllables gives 0.3 s each.
    const float each = (length + gap) / static_cast<float>(syllables.size());
    const float note_start = time_;
    // The next note starts from the same time_ that ends this one, so neighbouring notes meet
    // without sharing a frame.
    NoteFrames frames{player::frame_of(time_), 0};
    // The curve spans the note's length without the gap; a segment reaching into the gap holds the
    // curve's last value.
    const auto frequency_at = [&](float seconds) {
      // A note of no length is sung at its start, never at 0 / 0 of it.
      const float x = length > 0.0f ? std::clamp((seconds - note_start) / length, 0.0f, 1.0f) : 0.0f;
      return waveform::sample_envelope(note.frequency_curve, x);
    };
    for (const Syllable& syllable : syllables) {
      auto segments = orvox::sing::syllable(syllable.text, waveform::sample_envelope(note.frequency_curve, 0.0f),
                                            waveform::sample_envelope(note.frequency_curve, 1.0f), each);
      if (!segments) return std::unexpected(PlayerError::InvalidNoteText{segments.error().message()});
      bool first = true;
      for (orvox::sing::Note& segment : *segments) {
        // Replaces the frequencies set for the whole syllable call with the curve at this
        // segment's own start and end, so the pitch follows the curve inside the note.
        segment.from = frequency_at(time_);
        segment.to = frequency_at(time_ + segment.seconds);
        segment.short_transition = first && syllable.starts_word ? 1 : 0;
        first = false;
        time_ += segment.seconds;
        segments_.push_back(segment);
      }
      // Written as a negation so that a NaN time is refused too.
      if (!(time_ <= longest_phrase_seconds)) return too_long();
    }
    frames.last = player::frame_of(time_);
    return frames;
  }

  std::vector<orvox::sing::Note>& segments() { return segments_; }

 private:
  std::unexpected<PlayerError> too_long() const {
    return std::unexpected<PlayerError>(PlayerError::TooLong{"sung phrase of sound '" + std::string(name_) + "'"});
  }

  std::string_view name_;
  float time_ = 0.0f;
  std::vector<orvox::sing::Note> segments_;
};

// A count above max_singers is lowered to it without an error.
orvox::ensemble::Ensemble choir(const orvox::voice::Voice& voice, std::uint64_t singers) {
  return orvox::ensemble::Ensemble{voice, std::min(singers, max_singers), 0.06f, 8.0f, 0.06f, 0.018f, 0.015f};
}


void apply_volume(std::vector<float>& samples, const NoteVolume& volume) {
  // The planned frames are cut to the samples really sung. An empty range skips the loop, so span
  // is never a divisor of zero.
  const std::uint64_t end = std::min<std::uint64_t>(volume.frames.last, samples.size());
  const std::uint64_t begin = std::min(volume.frames.first, end);
  const auto span = static_cast<float>(end - begin);
  for (std::uint64_t k = begin; k < end; ++k) {
    // The position runs from 0 to just under 1: four frames read the curve at 0, 0.25, 0.5 and
    // 0.75.
    const float curve =
        volume.curve.empty() ? 1.0f : waveform::sample_envelope(volume.curve, static_cast<float>(k - begin) / span);
    samples[k] *= curve * volume.gain;
  }
}

}  // namespace

struct PlannedPhrase::Layout {
  orvox::ensemble::Ensemble choir;
  std::vector<orvox::sing::Note> segments;
  std::vector<NoteVolume> volumes;
  std::uint64_t samples = 0;
};

std::uint64_t PlannedPhrase::samples() const { return layout_->samples; }

std::vector<float> PlannedPhrase::sing() const {
  auto sung = orvox::ensemble::sing_ensemble(layout_->segments, layout_->choir, singing_rate);
  // The plan counted the samples with the singer's own checks, which answer the
  // same for the same notes every time.
  if (!sung) throw std::logic_error(sung.error().message());
  std::vector<float> samples = std::move(*sung);
  for (const NoteVolume& volume : layout_->volumes) apply_volume(samples, volume);
  return samples;
}

std::expected<PlannedPhrase, PlayerError> plan_phrase(std::string_view name, const song::Sound& sound,
                                                      std::span<const PhraseNote> notes) {
  auto voice = voice_of(sound);
  if (!voice) return std::unexpected(std::move(voice.error()));
  PhraseBuilder phrase(name);
  auto layout = std::make_shared<PlannedPhrase::Layout>();
  layout->volumes.reserve(notes.size());
  const float sound_volume = finite_or(sound.volume, 1.0f);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    auto added = phrase.add(notes[i], gap_after(notes, i));
    if (!added) return std::unexpected(std::move(added.error()));
    // A volume that is not finite, of the note or of the sound, counts as 1.
    layout->volumes.push_back({*added, notes[i].volume_curve, finite_or(notes[i].volume, 1.0f) * sound_volume});
  }
  layout->choir = choir(*voice, sound.ensemble);
  layout->segments = std::move(phrase.segments());
  // Needs the finished choir and segments. A phrase the singer refuses fails here, which is why
  // sing() treats a later refusal as a logic error.
  auto samples = orvox::ensemble::ensemble_samples(layout->segments, layout->choir, singing_rate);
  if (!samples) return std::unexpected(PlayerError::SingFailed{std::string(name), samples.error().message()});
  layout->samples = *samples;
  return PlannedPhrase(std::move(layout));
}

std::expected<std::vector<float>, PlayerError> render_phrase(std::string_view name, const song::Sound& sound,
                                                             std::span<const PhraseNote> notes) {
  auto planned = plan_phrase(name, sound, notes);
  if (!planned) return std::unexpected(std::move(planned.error()));
  return planned->sing();
}

std::expected<SungClip, PlayerError> sing_note(const song::Sound& sound, std::string_view text, float semitones,
                                               float seconds) {
  // A leading apostrophe would make the first syllable count as the middle of a word. Text of
  // apostrophes alone becomes empty and is refused as a note without text.
  const std::size_t first_letter = std::min(text.find_first_not_of('\''), text.size());
  PhraseNote note;
  note.text = std::string(text.substr(first_letter));
  // Semitones count from 440 Hz: 12 gives 880 Hz, -12 gives 220 Hz.
  note.frequency_curve = {{0.0f, 440.0f * std::exp2(semitones / 12.0f), song::CurveShape::ease()}};
  note.length_seconds = seconds;
  // A pitch that is not a number is sung silently rather than at no frequency.
  if (!std::isfinite(semitones)) {
    note.frequency_curve.front().y = 440.0f;
    note.volume = 0.0f;
  }
  const std::array<PhraseNote, 1> phrase{note};
  // The voice's name stands in as the sound's name in errors.
  auto samples = render_phrase(sound.voice, sound, phrase);
  if (!samples) return std::unexpected(std::move(samples.error()));
  return SungClip(std::move(*samples));
}

}  // namespace ostrel::track::speech
