/*
 * Checks that NoteList shares its notes between copies and separates them on a change. Copies
 * point at the same storage until edit or push_back is called on one of them; a list that is the
 * sole holder changes in place. The last test repeats this while other threads copy and read.
 */
#include "ostrel/song/note_list.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ostrel::song {
namespace {

NoteList three_notes() {
  return {Note::flat("lead", 0.0f, 0.0f, 1.0f), Note::flat("lead", 1.0f, 2.0f, 1.0f),
          Note::flat("bass", 2.0f, -5.0f, 2.0f)};
}

TEST(NoteList, ACopySharesTheNotesUntilOneOfThemChanges) {
  NoteList original = three_notes();
  NoteList copy = original;
  EXPECT_TRUE(copy.shares(original));
  EXPECT_EQ(copy.data(), original.data());

  // edit() must separate the storage before it hands out the notes, or this write would reach
  // `original`.
  copy.edit()[1].pitch = 7.0f;
  EXPECT_FALSE(copy.shares(original));
  EXPECT_EQ(original[1].pitch, 2.0f);
  EXPECT_EQ(copy[1].pitch, 7.0f);
  EXPECT_EQ(copy.size(), 3u);

  original.push_back(Note::flat("lead", 4.0f, 1.0f, 1.0f));
  EXPECT_EQ(original.size(), 4u);
  EXPECT_EQ(copy.size(), 3u);
}

TEST(NoteList, NotesHeldAloneChangeInPlace) {
  NoteList notes = three_notes();
  const Note* before = notes.data();
  notes.edit()[0].volume = 0.5f;
  // The same address shows that no copy was made.
  EXPECT_EQ(notes.data(), before);

  // Once the only other holder lets go, the notes are this list's alone again.
  { const NoteList passing = notes; }
  notes.edit()[2].volume = 0.25f;
  EXPECT_EQ(notes.data(), before);
}

TEST(NoteList, EqualNotesCompareEqualSharedOrNot) {
  const NoteList a = three_notes();
  // Built separately, so equality here cannot come from shared storage.
  const NoteList b = three_notes();
  EXPECT_FALSE(a.shares(b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, a.all());
  NoteList c = b;
  c.edit().pop_back();
  EXPECT_NE(a, c);
  EXPECT_EQ(NoteList(), NoteList(std::vector<Note>{}));
}

// An empty list has no storage to share, so even its copy reports false.
TEST(NoteList, AnEmptyListReadsAsNoNotesAndSharesWithNone) {
  NoteList empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.begin(), empty.end());
  const NoteList copy = empty;
  EXPECT_FALSE(copy.shares(empty));
  empty.emplace_back(Note::flat("lead", 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(empty.size(), 1u);
  EXPECT_TRUE(copy.empty());
}

TEST(NoteList, AssigningAndClearingLetGoOfTheSharedNotes) {
  NoteList kept = three_notes();
  NoteList other = kept;
  // Clearing drops only this list's hold; `kept` still has its three notes.
  other.clear();
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(kept.size(), 3u);
  other = kept;
  EXPECT_TRUE(other.shares(kept));
  other = NoteList{Note::flat("bass", 0.0f, 0.0f, 1.0f)};
  EXPECT_EQ(other.size(), 1u);
  EXPECT_EQ(kept.size(), 3u);
  other = std::move(kept);
  EXPECT_EQ(other.size(), 3u);
}

// Copies made and dropped on other threads, as the renderers hold a song's layers,
// never let a change of the list reach the notes they read.
TEST(NoteList, CopiesReadOnOtherThreadsNeverSeeAChange) {
  NoteList notes = three_notes();
  std::vector<std::thread> readers;
  std::vector<int> wrong(4, 0);
  for (std::size_t r = 0; r < wrong.size(); ++r) {
    // The capture copies the list on the main thread, before any edit begins, so 2.0 is the only
    // right pitch. Each reader counts in its own element of `wrong`, which is never resized while
    // they run.
    readers.emplace_back([&count = wrong[r], copy = NoteList(notes)] {
      for (int round = 0; round < 2000; ++round) {
        const NoteList again = copy;
        if (again[1].pitch != 2.0f) ++count;
      }
    });
  }
  // Values from 100 up differ from 2.0, so a write into shared notes would be counted.
  for (int round = 0; round < 2000; ++round) notes.edit()[1].pitch = 100.0f + static_cast<float>(round);
  // Joining must come before `wrong` is read, and before the vector of threads is destroyed.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

}  // namespace
}  // namespace ostrel::song
