#include "ostrel/track/midi/track_notes.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <utility>

#include "ostrel/track/midi/note_building.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::midi {
namespace {

// A line break (or any other control character) in a name would end the heading
// that the name becomes and break the document; each one becomes a space.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

std::string without_control_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = tamsel::decode_utf8(text, at);
    const std::size_t length = decoded ? decoded->length : 1;
    if (decoded && is_control(decoded->value)) {
      out += ' ';
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

constexpr std::size_t channel_count = 16;
constexpr std::uint8_t sustain_controller = 64;
constexpr std::uint8_t pedal_down_from = 64;
constexpr float bend_centre = 8192.0f;
constexpr float bend_steps_per_semitone = 4096.0f;

struct Struck {
  std::uint32_t tick = 0;
  std::uint8_t velocity = 0;
};

struct Sustained {
  std::uint32_t start_tick = 0;
  std::uint8_t channel = 0;
  std::uint8_t key = 0;
  std::uint8_t velocity = 0;
};

// The working state of one track while its events are read.
class TrackNoteReader {
 public:
  explicit TrackNoteReader(const TempoMap& time) : time_(time) {}

  void read(const Event& event) {
    tick_ += event.delta;
    std::visit([this](const auto& message) { handle(message); }, event.message);
  }

  TrackNotes finish() && {
    for (const Sustained& note : sustained_) finish_note(note, tick_);
    return {std::move(name_), std::move(notes_)};
  }

 private:
  void handle(const NoteOn& on) {
    if (on.velocity == 0) return release(on.channel, on.key);
    const auto again = std::ranges::find_if(
        sustained_, [&](const Sustained& note) { return note.channel == on.channel && note.key == on.key; });
    if (again != sustained_.end()) {
      const Sustained note = *again;
      sustained_.erase(again);
      finish_note(note, tick_);
    }
    // A key struck again while it sounds is a second note; the releases that
    // follow end the notes in the order they were struck.
    held_[{on.channel, on.key}].push_back(Struck{tick_, on.velocity});
  }

  void handle(const NoteOff& off) { release(off.channel, off.key); }

  void handle(const Controller& controller) {
    if (controller.number != sustain_controller) return;
    const bool down = controller.value >= pedal_down_from;
    if (!down && pedals_[controller.channel]) {
      // Finished in list order, and taken out of the list before the next one is looked at.
      std::vector<Sustained> kept;
      for (const Sustained& note : sustained_) {
        if (note.channel == controller.channel) {
          finish_note(note, tick_);
        } else {
          kept.push_back(note);
        }
      }
      sustained_ = std::move(kept);
    }
    pedals_[controller.channel] = down;
  }

  void handle(const ProgramChange& change) { programs_[change.channel] = change.program; }

  void handle(const PitchBend& bend) {
    bends_[bend.channel].push_back(
        {tick_, (static_cast<float>(bend.value) - bend_centre) / bend_steps_per_semitone});
  }

  void handle(const TrackName& meta) { take_name(meta.bytes); }
  void handle(const InstrumentName& meta) { take_name(meta.bytes); }

  template <class Other>
  void handle(const Other&) {}

  void release(std::uint8_t channel, std::uint8_t key) {
    const auto found = held_.find({channel, key});
    if (found == held_.end()) return;
    const Struck struck = found->second.front();
    found->second.pop_front();
    if (found->second.empty()) held_.erase(found);
    const Sustained note{struck.tick, channel, key, struck.velocity};
    if (pedals_[channel]) {
      sustained_.push_back(note);
    } else {
      finish_note(note, tick_);
    }
  }

  void take_name(const std::string& bytes) {
    if (name_) return;
    const std::string text = without_control_characters(tamsel::to_valid_utf8(bytes));
    const std::string_view trimmed = tamsel::trim(text);
    if (!trimmed.empty()) name_ = std::string(trimmed);
  }

  void finish_note(const Sustained& note, std::uint32_t end_tick) {
    const HeldSpan span{note.channel, note.key, note.velocity, note.start_tick, end_tick};
    notes_.push_back(build_note(span, {time_, programs_[note.channel], name_, bends_[note.channel], sounds_}));
  }

  const TempoMap& time_;
  std::uint32_t tick_ = 0;
  std::array<std::uint8_t, channel_count> programs_{};
  std::array<bool, channel_count> pedals_{};
  // The strikes of each (channel, key) not yet released, the earliest first.
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::deque<Struck>> held_;
  std::vector<Sustained> sustained_;
  std::array<std::vector<BendPoint>, channel_count> bends_;
  std::optional<std::string> name_;
  tamsel::TextPool sounds_;
  std::vector<song::Note> notes_;
};

}  // namespace

TrackNotes read_track_notes(const Track& track, const TempoMap& time) {
  TrackNoteReader reader(time);
  for (const Event& event : track.events) reader.read(event);
  return std::move(reader).finish();
}

}  // namespace ostrel::track::midi
