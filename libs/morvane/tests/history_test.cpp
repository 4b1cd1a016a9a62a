/*
 * Pins down the undo history: a list of states, a cursor on the current one, an optional saved
 * marker and a length limit. The helper filled builds a run of states with the cursor on the last,
 * mark_saved_at then places the marker, and the tests compare entries, cursor and marker after
 * further steps. Cursor and marker are positions, not state values: after filled(1, 3, 0) the
 * state 3 is at position 2 and the marker is still at 0.
 */
#include "morvane/history.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace morvane::history {
namespace {

// The iterators are not ints, so the braces pick the vector's range constructor and not a list of
// two elements.
std::vector<int> entries_of(const History<int>& history) {
  return {history.entries().begin(), history.entries().end()};
}

// A history of the states first, first + 1, ... last, cursor on the last.
History<int> filled(int first, int last, std::size_t limit) {
  // The constructor supplies the first state and puts the saved marker on it; the loop then adds
  // last - first more.
  History<int> history(first, limit);
  for (int state = first + 1; state <= last; ++state) {
    history.checkpoint(state);
  }
  return history;
}

// Moves the saved marker to an entry by walking the cursor there and back.
void mark_saved_at(History<int>& history, std::size_t index) {
  const std::size_t cursor = history.cursor();
  // The index must be at or before the cursor. For a larger one neither loop runs and the cursor's
  // own entry is marked.
  while (history.cursor() > index) {
    history.step_back();
  }
  history.mark_saved();
  // Stepping drops no entries, so after the walk back only the marker has changed.
  while (history.cursor() < cursor) {
    history.step_forward();
  }
}

TEST(History, StartsWithOneEntryCurrentAndSaved) {
  const History<std::string> history("first", 200);
  EXPECT_EQ(history.current(), "first");
  EXPECT_EQ(history.entries().size(), 1u);
  EXPECT_EQ(history.cursor(), 0u);
  EXPECT_EQ(history.saved(), 0u);
  EXPECT_EQ(history.limit(), 200u);
  EXPECT_TRUE(history.at_saved());
}

TEST(History, CheckpointAppendsAndMovesTheCursorButNotTheSavedMarker) {
  History<int> history(1, 0);
  history.checkpoint(2);
  history.checkpoint(3);
  EXPECT_EQ(entries_of(history), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(history.current(), 3);
  EXPECT_EQ(history.cursor(), 2u);
  EXPECT_EQ(history.saved(), 0u);
  EXPECT_FALSE(history.at_saved());
}

TEST(History, StepsStopAtBothEnds) {
  History<int> history = filled(1, 3, 0);
  EXPECT_FALSE(history.step_forward());
  EXPECT_TRUE(history.step_back());
  EXPECT_TRUE(history.step_back());
  EXPECT_EQ(history.current(), 1);
  EXPECT_FALSE(history.step_back());
  EXPECT_EQ(history.cursor(), 0u);
  EXPECT_TRUE(history.step_forward());
  EXPECT_EQ(history.current(), 2);
}

TEST(History, MarkSavedPutsTheMarkerOnTheCursor) {
  History<int> history = filled(1, 3, 0);
  history.step_back();
  history.mark_saved();
  EXPECT_EQ(history.saved(), 1u);
  EXPECT_TRUE(history.at_saved());
  history.step_forward();
  EXPECT_FALSE(history.at_saved());
  history.step_back();
  EXPECT_TRUE(history.at_saved());
}

TEST(History, CheckpointAfterUndoDropsTheRedoBranchAndASavedMarkerInIt) {
  History<int> history = filled(1, 4, 0);
  // The marker is on position 3, state 4. Two steps back put the cursor on position 1, so the
  // checkpoint drops states 3 and 4, and the marker with them, and puts 10 at position 2.
  mark_saved_at(history, 3);
  history.step_back();
  history.step_back();
  history.checkpoint(10);
  EXPECT_EQ(entries_of(history), (std::vector<int>{1, 2, 10}));
  EXPECT_EQ(history.cursor(), 2u);
  EXPECT_EQ(history.saved(), std::nullopt);
  EXPECT_FALSE(history.at_saved());
}

TEST(History, CheckpointAfterUndoKeepsASavedMarkerAtOrBeforeTheCursor) {
  // The same cut leaves positions 0 and 1 alone: one marker before the cursor, one exactly on it,
  // and both keep their number.
  for (const std::size_t saved : {0u, 1u}) {
    History<int> history = filled(1, 4, 0);
    mark_saved_at(history, saved);
    history.step_back();
    history.step_back();
    history.checkpoint(10);
    EXPECT_EQ(history.saved(), saved) << "saved on entry " << saved;
  }
}

TEST(History, AtTheLimitTheOldestEntryGoesAndTheMarkerFollows) {
  struct Case {
    std::size_t saved_before;
    std::optional<std::size_t> saved_after;
  };
  // Dropping the oldest entry moves the others down by one, so a marker on 5 goes to 4 and one on
  // 199 to 198. A marker on 0 loses its entry and becomes empty.
  for (const Case& test : {Case{0, std::nullopt}, Case{5, 4}, Case{199, 198}}) {
    // States 0 to 199 fill the limit exactly, so the next checkpoint is the first to push one out.
    History<int> history = filled(0, 199, 200);
    ASSERT_EQ(history.entries().size(), 200u);
    mark_saved_at(history, test.saved_before);
    history.checkpoint(200);
    EXPECT_EQ(history.entries().size(), 200u);
    EXPECT_EQ(history.entries().front(), 1);
    EXPECT_EQ(history.current(), 200);
    // The cursor's number stays the same because one entry came and one went.
    EXPECT_EQ(history.cursor(), 199u);
    EXPECT_EQ(history.saved(), test.saved_after) << "saved on entry " << test.saved_before;
  }
}

TEST(History, KeepsTheMostRecentStatesUpToTheLimit) {
  const History<int> history = filled(1, 7, 3);
  EXPECT_EQ(entries_of(history), (std::vector<int>{5, 6, 7}));
  // The marker was on state 1, which was pushed out along with 2, 3 and 4.
  EXPECT_EQ(history.saved(), std::nullopt);
}

TEST(History, ALimitOfOneKeepsOnlyTheNewestState) {
  History<int> history(1, 1);
  history.checkpoint(2);
  EXPECT_EQ(entries_of(history), (std::vector<int>{2}));
  EXPECT_EQ(history.cursor(), 0u);
  EXPECT_EQ(history.saved(), std::nullopt);
  // Even an entry just marked as saved gives way to the next checkpoint when there is room for
  // only one.
  history.mark_saved();
  history.checkpoint(3);
  EXPECT_EQ(entries_of(history), (std::vector<int>{3}));
  EXPECT_EQ(history.saved(), std::nullopt);
}

TEST(History, WithoutALimitItGrowsWithoutBound) {
  const History<int> history = filled(0, 999, 0);
  EXPECT_EQ(history.entries().size(), 1000u);
  EXPECT_EQ(history.entries().front(), 0);
  EXPECT_EQ(history.saved(), 0u);
}

TEST(History, ResetHoldsOneEntryCurrentAndSavedAndKeepsTheLimit) {
  // Five states in a limit of three have already lost the saved marker, and the step back moves
  // the cursor off the end, so reset has both to restore.
  History<int> history = filled(1, 5, 3);
  history.step_back();
  history.reset(42);
  EXPECT_EQ(entries_of(history), (std::vector<int>{42}));
  EXPECT_EQ(history.cursor(), 0u);
  EXPECT_EQ(history.saved(), 0u);
  EXPECT_EQ(history.limit(), 3u);
  // With 42 these would make four entries; 42 is dropped, which shows that the limit still works
  // after a reset.
  history.checkpoint(43);
  history.checkpoint(44);
  history.checkpoint(45);
  EXPECT_EQ(entries_of(history), (std::vector<int>{43, 44, 45}));
}

TEST(History, AmendReplacesTheCurrentEntryAndKeepsTheRedoBranchAndTheSavedMarker) {
  History<int> history = filled(1, 3, 0);
  history.step_back();
  history.mark_saved();
  // Unlike a checkpoint, this keeps state 3 ahead of the cursor. The marker stays on position 1,
  // so the replaced entry still counts as saved.
  history.amend(20);
  EXPECT_EQ(entries_of(history), (std::vector<int>{1, 20, 3}));
  EXPECT_EQ(history.cursor(), 1u);
  EXPECT_TRUE(history.at_saved());
  EXPECT_TRUE(history.step_forward());
}

}  // namespace
}  // namespace morvane::history
