/*
 * Checks extract_motifs against a slow search that is easy to follow. plain_search lists where
 * each repeated phrase should occur, random_notes makes material with planted repeats, and
 * check_against_plain_search compares names, placements and sounds, then lays the motifs back over
 * the remaining notes to regain the input. Indices from plain_search refer to the notes sorted by
 * start, so the check sorts its own copy the same way.
 */
#include "ostrel/track/midi/motif_extraction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ostrel/song/total_order.hpp"

namespace ostrel::track::midi {
namespace {

using song::Note;

// The search written plainly, every later window compared with the first:
// the start of each occurrence of each phrase, in the order they are found.
std::vector<std::vector<std::size_t>> plain_search(std::vector<Note> notes) {
  song::stable_sort_by_total_order(notes, &Note::start);
  const std::size_t n = notes.size();
  // Notes taken by one phrase are closed to all later ones, so the order of the search decides the
  // result.
  std::vector<bool> used(n, false);
  const auto free = [&](std::size_t from, std::size_t length) {
    return std::none_of(used.begin() + static_cast<std::ptrdiff_t>(from),
                        used.begin() + static_cast<std::ptrdiff_t>(from + length), [](bool u) { return u; });
  };
  const auto equal = [&](std::size_t a, std::size_t b, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) {
      Note x = notes[a + k];
      Note y = notes[b + k];
      if (x.pitch - notes[a].pitch != y.pitch - notes[b].pitch) return false;
      if (x.start - notes[a].start != y.start - notes[b].start) return false;
      // With pitch and start made equal, == compares all the rest, sound included; those two were
      // already compared relative to each window's first note.
      x.pitch = y.pitch;
      x.start = y.start;
      if (!(x == y)) return false;
    }
    return true;
  };
  std::vector<std::vector<std::size_t>> found;
  // Longer phrases go first, so a short one cannot break them up. Fewer than 8 notes give a start
  // below 4 and no search at all.
  for (std::size_t length = std::min<std::size_t>(n / 2, 16); length >= 4; --length) {
    std::size_t i = 0;
    while (i + length <= n) {
      // A placement carries one sound for the whole motif, so a phrase of mixed sounds cannot
      // become one.
      const bool one_sound = std::all_of(notes.begin() + static_cast<std::ptrdiff_t>(i),
                                         notes.begin() + static_cast<std::ptrdiff_t>(i + length),
                                         [&](const Note& note) { return note.sound == notes[i].sound; });
      if (!free(i, length) || i + 2 * length > n || !one_sound) {
        ++i;
        continue;
      }
      std::vector<std::size_t> occurrences{i};
      // Starts behind the first window and jumps a whole length after a match, so occurrences
      // never overlap: 9 even notes at length 4 give starts 0 and 4, leaving note 8.
      for (std::size_t p = i + length; p + length <= n;) {
        if (free(p, length) && equal(i, p, length)) {
          occurrences.push_back(p);
          p += length;
        } else {
          ++p;
        }
      }
      if (occurrences.size() < 2) {
        ++i;
        continue;
      }
      // Marked only once a second occurrence exists; a phrase found once leaves its notes free for
      // shorter lengths.
      for (const std::size_t o : occurrences) std::fill_n(used.begin() + static_cast<std::ptrdiff_t>(o), length, true);
      found.push_back(occurrences);
      i += length;
    }
  }
  return found;
}

Note random_note(std::mt19937& random, float start) {
  // Few distinct values make chance matches and near misses likely.
  std::uniform_int_distribution<int> pick(0, 3);
  Note note = Note::flat(pick(random) == 0 ? "bass" : "lead", start, static_cast<float>(pick(random) * 2),
                         pick(random) == 0 ? 0.5f : 1.0f);
  if (pick(random) == 0) note.volume = 0.5f;
  return note;
}

// Phrases of a few random notes, repeated shifted in time and pitch, among single notes.
std::vector<Note> random_notes(std::mt19937& random, std::size_t count) {
  std::uniform_int_distribution<int> pick(0, 3);
  std::vector<std::vector<Note>> phrases(3);
  for (auto& phrase : phrases) {
    // The bound is drawn again on each pass, which gives 4 to 7 notes: k up to 3 passes whatever
    // is drawn, and k = 7 never does.
    for (int k = 0; k < 4 + pick(random); ++k) phrase.push_back(random_note(random, static_cast<float>(k)));
  }
  std::vector<Note> notes;
  float start = 0.0f;
  while (notes.size() < count) {
    if (pick(random) == 0) {
      notes.push_back(random_note(random, start++));
      continue;
    }
    const auto& phrase = phrases[static_cast<std::size_t>(pick(random)) % phrases.size()];
    const auto shift = static_cast<float>(pick(random) * 5);
    for (Note note : phrase) {
      note.start += start;
      note.pitch += shift;
      notes.push_back(std::move(note));
    }
    // A phrase's last note starts at most 6 after its first, so 8 keeps all starts distinct and in
    // order. Whole-number starts and pitches also keep the float differences exact.
    start += 8.0f;
  }
  return notes;
}

// Extracts the motifs of the notes and checks them against the plain search;
// returns how many motifs were found.
std::size_t check_against_plain_search(std::vector<Note> notes) {
  // Must run before extract_motifs, which takes the motif notes out of `notes`.
  const auto expected = plain_search(notes);
  std::vector<Note> sorted = notes;
  song::stable_sort_by_total_order(sorted, &Note::start);

  const MotifExtraction extraction = extract_motifs(notes, 3);
  EXPECT_EQ(extraction.motifs.size(), expected.size());
  if (extraction.motifs.size() != expected.size()) return 0;
  // Begins with the notes left over; each placement below adds its share.
  std::vector<Note> rebuilt = notes;
  std::size_t placement_count = 0;
  for (std::size_t m = 0; m < expected.size(); ++m) {
    EXPECT_EQ(extraction.motifs[m].name, "midi_track3_motif" + std::to_string(m + 1));
    placement_count += expected[m].size();
    const std::string sound = sorted[expected[m].front()].sound;
    for (const std::size_t o : expected[m]) {
      // Starts are distinct in the notes used here, so motif name and start identify one
      // occurrence.
      const auto placed = std::ranges::find_if(extraction.placements, [&](const song::MotifInstance& p) {
        return p.motif == extraction.motifs[m].name && p.start == sorted[o].start;
      });
      EXPECT_NE(placed, extraction.placements.end());
      if (placed == extraction.placements.end()) return 0;
      EXPECT_EQ(placed->sound, sound);
      // Motif pitches count from the phrase's first note, so the transposition is that note's own
      // pitch: a phrase beginning at 2 and shifted by 5 is placed at 7.
      EXPECT_EQ(placed->transpose, sorted[o].pitch);
      for (Note note : extraction.motifs[m].notes) {
        EXPECT_TRUE(note.sound.empty());
        note.start += placed->start;
        note.pitch += placed->transpose;
        note.sound = sound;
        rebuilt.push_back(note);
      }
    }
  }
  EXPECT_EQ(extraction.placements.size(), placement_count);
  EXPECT_TRUE(std::ranges::is_sorted(extraction.placements, song::total_order_less, &song::MotifInstance::start));
  // Every removed note comes back, and the notes left keep their start order.
  EXPECT_TRUE(std::ranges::is_sorted(notes, song::total_order_less, &Note::start));
  const auto by_all = [](const Note& a, const Note& b) {
    return std::tie(a.start, a.pitch, a.sound, a.volume, a.last_segment.duration) <
           std::tie(b.start, b.pitch, b.sound, b.volume, b.last_segment.duration);
  };
  // Rebuilding appends motif by motif, so both lists need one common order before they can be
  // compared.
  std::ranges::sort(rebuilt, by_all);
  std::ranges::sort(sorted, by_all);
  EXPECT_EQ(rebuilt, sorted);
  return expected.size();
}

TEST(MotifExtractionTest, FindsWhatTheCompleteComparisonFindsAndPlacesBackTheRemovedNotes) {
  std::mt19937 random(20240611);
  std::size_t motifs_seen = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Rounds ask for 8 to 125 notes; a last phrase may add a few more.
    motifs_seen += check_against_plain_search(random_notes(random, 8 + static_cast<std::size_t>(round) * 3));
  }
  // The phrases repeat often enough that the rounds find motifs at all.
  EXPECT_GT(motifs_seen, 20u);
}

// Any window matches any other of its length, so only the ban on overlap limits the result. With
// 40 notes, length 16 takes starts 0 and 16, and the last 8 notes then form a second motif of
// length 4 at 32 and 36.
TEST(MotifExtractionTest, OccurrencesOfAnEvenRunNeverOverlap) {
  for (std::size_t count = 8; count <= 40; ++count) {
    SCOPED_TRACE(count);
    std::vector<Note> notes;
    for (std::size_t i = 0; i < count; ++i) notes.push_back(Note::flat("lead", static_cast<float>(i), 0.0f, 1.0f));
    EXPECT_GT(check_against_plain_search(notes), 0u);
  }
}

}  // namespace
}  // namespace ostrel::track::midi
