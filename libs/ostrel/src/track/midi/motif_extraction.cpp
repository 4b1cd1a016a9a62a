#include "ostrel/track/midi/motif_extraction.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "ostrel/song/total_order.hpp"
#include "ostrel/track/format/concat.hpp"

namespace ostrel::track::midi {
namespace {

constexpr std::size_t longest_phrase = 16;
constexpr std::size_t shortest_phrase = 4;

// Equal in every field, pitch and start taken relative to each window's first note.
bool same_relative_note(const song::Note& a, const song::Note& a_first, const song::Note& b,
                        const song::Note& b_first) {
  if (a.pitch - a_first.pitch != b.pitch - b_first.pitch) return false;
  if (a.start - a_first.start != b.start - b_first.start) return false;
  return a.sound == b.sound && a.last_segment == b.last_segment && a.volume == b.volume && a.detail() == b.detail();
}

std::size_t combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// Equal floats hash alike: both zeros count as one.
std::size_t float_hash(float value) { return value == 0.0f ? 0 : std::bit_cast<std::uint32_t>(value); }

// Alike for notes that are equal apart from pitch and start; it covers only
// the fields that tell notes apart cheaply.
std::size_t note_hash(const song::Note& note) {
  std::size_t seed = std::hash<std::string>{}(note.sound);
  for (const float value : {note.volume, note.last_segment.delta, note.last_segment.duration}) {
    seed = combine(seed, float_hash(value));
  }
  return combine(seed, note.segments().size());
}

// The window starts of one length, grouped so that equal windows always share
// a group: only windows of the same group need comparing.
class WindowGroups {
 public:
  WindowGroups(const std::vector<song::Note>& notes, std::size_t length) {
    std::vector<std::size_t> note_hashes(notes.size());
    std::ranges::transform(notes, note_hashes.begin(), note_hash);
    starts_by_hash_.reserve(notes.size());
    for (std::size_t start = 0; start + length <= notes.size(); ++start) {
      std::size_t seed = 0;
      for (std::size_t k = start; k < start + length; ++k) {
        seed = combine(seed, note_hashes[k]);
        seed = combine(seed, float_hash(notes[k].pitch - notes[start].pitch));
        seed = combine(seed, float_hash(notes[k].start - notes[start].start));
      }
      window_hashes_.push_back(seed);
      starts_by_hash_[seed].push_back(start);
    }
  }

  // Ascending starts of the windows that may equal the one at `start`.
  const std::vector<std::size_t>& candidates(std::size_t start) const {
    return starts_by_hash_.at(window_hashes_[start]);
  }

 private:
  std::vector<std::size_t> window_hashes_;
  std::unordered_map<std::size_t, std::vector<std::size_t>> starts_by_hash_;
};

class Extractor {
 public:
  Extractor(const std::vector<song::Note>& notes, std::size_t track_number)
      : notes_(notes), used_(notes.size(), false), track_number_(track_number) {}

  MotifExtraction run() {
    const std::size_t n = notes_.size();
    for (std::size_t length = std::min(n / 2, longest_phrase); length >= shortest_phrase; --length) {
      search(length);
    }
    song::stable_sort_by_total_order(result_.placements, &song::MotifInstance::start);
    return std::move(result_);
  }

  const std::vector<bool>& used() const { return used_; }

 private:
  void search(std::size_t length) {
    const std::size_t n = notes_.size();
    const WindowGroups groups(notes_, length);
    std::size_t i = 0;
    while (i + length <= n) {
      if (any_used(i, length) || i + 2 * length > n || !one_sound(i, length)) {
        ++i;
        continue;
      }
      const std::vector<std::size_t> occurrences = occurrences_of(i, length, groups.candidates(i));
      if (occurrences.size() < 2) {
        ++i;
        continue;
      }
      lift(i, length, occurrences);
      i += length;
    }
  }

  // From the end of the window at i on, each next equal window with no used
  // note that starts at or after the end of the one found before. Windows of
  // other groups cannot be equal and are not looked at.
  std::vector<std::size_t> occurrences_of(std::size_t i, std::size_t length,
                                          const std::vector<std::size_t>& candidates) const {
    std::vector<std::size_t> occurrences{i};
    std::size_t next_free = i + length;
    for (auto p = std::ranges::lower_bound(candidates, next_free); p != candidates.end(); ++p) {
      if (*p < next_free || any_used(*p, length) || !windows_equal(i, *p, length)) continue;
      occurrences.push_back(*p);
      next_free = *p + length;
    }
    return occurrences;
  }

  // A placement plays every note of its motif with one sound, so a phrase of
  // several sounds (a drum pattern) would come back with the wrong ones.
  bool one_sound(std::size_t from, std::size_t length) const {
    return std::all_of(notes_.begin() + static_cast<std::ptrdiff_t>(from),
                       notes_.begin() + static_cast<std::ptrdiff_t>(from + length),
                       [&](const song::Note& note) { return note.sound == notes_[from].sound; });
  }

  bool any_used(std::size_t from, std::size_t length) const {
    return std::any_of(used_.begin() + static_cast<std::ptrdiff_t>(from),
                       used_.begin() + static_cast<std::ptrdiff_t>(from + length), [](bool used) { return used; });
  }

  bool windows_equal(std::size_t a, std::size_t b, std::size_t length) const {
    for (std::size_t k = 0; k < length; ++k) {
      if (!same_relative_note(notes_[a + k], notes_[a], notes_[b + k], notes_[b])) return false;
    }
    return true;
  }

  void lift(std::size_t i, std::size_t length, const std::vector<std::size_t>& occurrences) {
    ++counter_;
    ExtractedMotif motif{format::concat({"midi_track", std::to_string(track_number_), "_motif", std::to_string(counter_)}), {}};
    const song::Note& first = notes_[i];
    for (std::size_t k = i; k < i + length; ++k) {
      song::Note note = notes_[k];
      note.sound = {};
      note.pitch -= first.pitch;
      note.start -= first.start;
      motif.notes.push_back(std::move(note));
    }
    for (const std::size_t o : occurrences) {
      std::fill_n(used_.begin() + static_cast<std::ptrdiff_t>(o), length, true);
      song::MotifInstance placement;
      placement.start = notes_[o].start;
      placement.motif = motif.name;
      placement.sound = first.sound;
      placement.transpose = notes_[o].pitch;
      result_.placements.push_back(std::move(placement));
    }
    result_.motifs.push_back(std::move(motif));
  }

  const std::vector<song::Note>& notes_;
  std::vector<bool> used_;
  std::size_t track_number_;
  std::size_t counter_ = 0;
  MotifExtraction result_;
};

}  // namespace

MotifExtraction extract_motifs(std::vector<song::Note>& notes, std::size_t track_number) {
  song::stable_sort_by_total_order(notes, &song::Note::start);
  Extractor extractor(notes, track_number);
  MotifExtraction extraction = extractor.run();
  std::vector<song::Note> left;
  for (std::size_t k = 0; k < notes.size(); ++k) {
    if (!extractor.used()[k]) left.push_back(std::move(notes[k]));
  }
  notes = std::move(left);
  return extraction;
}

}  // namespace ostrel::track::midi
