/*
 * Checks that a piece of work raises the running count while it lives and adds exactly one to the
 * ended count, whether it is ended, moved, replaced or destroyed. The counters outlive each test,
 * so every test compares against values read at its start.
 */
#include "tamsel/work_count.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace tamsel {
namespace {

TEST(WorkCount, APieceIsUnderWayFromItsStartAndItsEndIsCountedOnce) {
  const std::size_t running = work::underway();
  const std::uint64_t ended = work::ends();
  work::Underway piece;
  EXPECT_EQ(work::underway(), running + 1);
  EXPECT_EQ(work::ends(), ended);
  piece.end();
  piece.end();
  EXPECT_EQ(work::underway(), running);
  EXPECT_EQ(work::ends(), ended + 1) << "ended once, and its destruction counts nothing more";
}

TEST(WorkCount, MovedToTheThreadThatDoesItTheEndCountsThere) {
  const std::size_t running = work::underway();
  const std::uint64_t ended = work::ends();
  std::jthread worker;
  {
    work::Underway piece;
    worker = std::jthread([moved = std::move(piece)]() mutable { moved.end(); });
  }
  // The join makes the worker's end visible here before the counters are read.
  worker.join();
  EXPECT_EQ(work::ends(), ended + 1) << "the moved-from one counted nothing";
  EXPECT_EQ(work::underway(), running);
}

TEST(WorkCount, DestroyedWithoutAnEndItCountsOneAndAssignedOverItEndsTheOneItHeld) {
  const std::uint64_t ended = work::ends();
  { work::Underway dropped; }
  EXPECT_EQ(work::ends(), ended + 1);
  work::Underway first;
  work::Underway second;
  first = std::move(second);
  // One end came from dropped and one from first's old piece; second's piece is still under way,
  // now held by first.
  EXPECT_EQ(work::ends(), ended + 2) << "the first one's piece ended when replaced";
  first.end();
  EXPECT_EQ(work::ends(), ended + 3);
}

}  // namespace
}  // namespace tamsel
