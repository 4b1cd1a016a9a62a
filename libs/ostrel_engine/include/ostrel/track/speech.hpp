#pragma once
// Sung notes: lyrics with a frequency curve, a start, a length and a volume,
// turned into mono 44100 Hz audio by the formant singer, a whole phrase of one
// voice sound at a time, or one note for an audition.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/sound.hpp"
#include "ostrel/track/player/player_error.hpp"

namespace ostrel::track::speech {

using player::PlayerError;

// The most singers an ensemble has, whatever a file asks for.
inline constexpr std::uint64_t max_singers = 64;

struct PhraseNote {
  // Words separated by white space, the syllables of a word by apostrophes.
  std::string text;
  std::vector<song::WavePoint> frequency_curve;  // x over the note, y in Hz
  std::vector<song::WavePoint> volume_curve;     // x over the note's frames, y a gain; empty = none
  float start_seconds = 0.0f;
  float length_seconds = 0.0f;
  float volume = 1.0f;
  // The note's first syllable goes on with the previous note's word.
  bool joins_previous = false;

  bool operator==(const PhraseNote&) const = default;
};

struct Syllable {
  std::string text;
  bool starts_word = false;

  bool operator==(const Syllable&) const = default;
};

// The syllables of a lyric: its words split at apostrophes, empty pieces dropped;
// the first piece of each word starts it.
std::vector<Syllable> syllables_of(std::string_view text);

// A phrase laid out for the singer, with every check of its singing made: it knows
// how many samples it sings before singing them, and singing it fails only for
// memory. Copies share the layout.
class PlannedPhrase {
 public:
  struct Layout;
  explicit PlannedPhrase(std::shared_ptr<const Layout> layout) : layout_(std::move(layout)) {}

  std::uint64_t samples() const;
  // The samples `render_phrase` gives for the notes, to the bit, a phrase at a time:
  // the singer scales a phrase by its own peak. Throws std::bad_alloc when memory runs out.
  std::vector<float> sing() const;

 private:
  std::shared_ptr<const Layout> layout_;
};

// The notes of `render_phrase` laid out to be sung later, with its errors.
std::expected<PlannedPhrase, PlayerError> plan_phrase(std::string_view name, const song::Sound& sound,
                                                      std::span<const PhraseNote> notes);

// The notes sung in one go by the sound's voice, in the phrase's own time (the
// caller places it at the first note's start). A note sings over its length and
// the silence before the next note. Fails with "unknown voice '{}'", "note on
// voice sound '{}' has no text" (with `name`), "invalid note text: {}", or when the
// phrase would last past the longest render.
std::expected<std::vector<float>, PlayerError> render_phrase(std::string_view name, const song::Sound& sound,
                                                             std::span<const PhraseNote> notes);

// Rendered sung samples as a playable mono source.
class SungClip {
 public:
  explicit SungClip(std::vector<float> samples) : samples_(std::move(samples)) {}

  std::optional<float> next() {
    if (cursor_ >= samples_.size()) return std::nullopt;
    return samples_[cursor_++];
  }

  static constexpr std::uint16_t channels() { return 1; }
  static constexpr std::uint32_t sample_rate() { return 44100; }
  // Seconds of the whole clip.
  double total_duration() const { return static_cast<double>(samples_.size()) / sample_rate(); }
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::vector<float> samples_;
  std::size_t cursor_ = 0;
};

// One sung note for an audition: the text without its leading apostrophes at
// `semitones` from A4, for `seconds`, at full volume.
std::expected<SungClip, PlayerError> sing_note(const song::Sound& sound, std::string_view text, float semitones,
                                               float seconds);

}  // namespace ostrel::track::speech
