// Layers rendered ahead of the stretch the caller holds: every stretch of every
// lane once and in order, all of a stretch done when it is taken, and the slot the
// caller holds left alone until the next is taken.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "../src/track/export/render_ahead.hpp"
#include "tamsel/in_parallel.hpp"

namespace ostrel::track::song_export::detail {
namespace {

constexpr std::size_t least = RenderAhead::least_depth;
constexpr std::size_t unrendered = ~std::size_t{0};

struct Lanes {
  Lanes(std::size_t count, std::size_t depth)
      : slots(count, std::vector<std::size_t>(depth, unrendered)), rendered(count), out_of_order(count) {}
  // The stretch each slot holds.
  std::vector<std::vector<std::size_t>> slots;
  std::vector<std::size_t> rendered;  // touched only by the thread rendering the lane
  std::vector<int> out_of_order;
};

TEST(RenderAhead, EveryStretchOnceInOrderAndTheHeldOneLeftAlone) {
  struct Case {
    std::size_t lanes, stretches, width, depth;
  };
  for (const Case c : {Case{1, 7, 1, least}, Case{5, 9, 1, least}, Case{3, 20, 3, least}, Case{16, 12, 4, least},
                       Case{2, 1, 8, least}, Case{0, 0, 4, least}, Case{4, 30, 4, 6}, Case{16, 25, 4, 8}}) {
    const std::size_t depth = c.depth;
    Lanes lanes(c.lanes, depth);
    std::atomic<int> calls = 0;
    RenderAhead ahead(c.lanes, c.stretches, c.width, depth, [&](std::size_t lane, std::size_t stretch) {
      if (lanes.rendered[lane] != stretch) ++lanes.out_of_order[lane];
      lanes.rendered[lane] = stretch + 1;
      // Some lanes slower than others, so the fast ones run ahead.
      if (lane % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      lanes.slots[lane][stretch % depth] = stretch;
      ++calls;
    });
    for (std::size_t stretch = 0; stretch < c.stretches; ++stretch) {
      ahead.take(stretch);
      for (std::size_t lane = 0; lane < c.lanes; ++lane) {
        ASSERT_EQ(lanes.slots[lane][stretch % depth], stretch) << "lane " << lane << " of case " << c.lanes;
      }
      // While the caller works on the stretch the others render on around it.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      for (std::size_t lane = 0; lane < c.lanes; ++lane) {
        ASSERT_EQ(lanes.slots[lane][stretch % depth], stretch) << "lane " << lane << " overwritten while held";
      }
    }
    EXPECT_EQ(calls.load(), static_cast<int>(c.lanes * c.stretches));
    for (std::size_t lane = 0; lane < c.lanes; ++lane) EXPECT_EQ(lanes.out_of_order[lane], 0) << lane;
  }
}

// Waits up to a generous deadline for `done` to reach `count`.
void wait_for(const std::atomic<std::size_t>& done, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (done < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(RenderAhead, TheThreadsRenderAheadWhileTheCallerWorks) {
  constexpr std::size_t lanes = 4;
  for (const std::size_t depth : {least, std::size_t{6}}) {
    std::atomic<std::size_t> done = 0;
    RenderAhead ahead(lanes, 10, lanes, depth, [&](std::size_t, std::size_t) { ++done; });
    ahead.take(0);
    // The stretches up to the last slot of every lane render without the caller
    // taking them, where a render thread runs beside it.
    if (tamsel::usable_cores() > 1) {
      wait_for(done, lanes * depth);
      EXPECT_EQ(done.load(), lanes * depth) << "depth " << depth;
    }
    // And no further: the next stretch's slot is the one the caller holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(done.load(), lanes * depth) << "depth " << depth;
  }
}

// Once every lane has rendered as far ahead as its slots go the render threads
// sleep; taking the next stretch, which is rendered already, wakes them for the
// stretch it frees in every lane while the caller works on.
TEST(RenderAhead, TheThreadsAsleepAtTheLookAheadsEndWakeWhenTheCallerTakesTheNext) {
  if (tamsel::usable_cores() < 2) GTEST_SKIP() << "needs a render thread beside the caller";
  constexpr std::size_t lanes = 6;
  std::atomic<std::size_t> done = 0;
  RenderAhead ahead(lanes, 20, lanes, least, [&](std::size_t, std::size_t) { ++done; });
  ahead.take(0);
  wait_for(done, lanes * least);
  ASSERT_EQ(done.load(), lanes * least);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ahead.take(1);
  wait_for(done, lanes * (least + 1));
  EXPECT_EQ(done.load(), lanes * (least + 1));
}

TEST(RenderAhead, FewerLanesLookFurtherAheadWithinWhatMemoryAllows) {
  struct Case {
    std::size_t lanes, width, deepest, depth;
  };
  const bool one_core = tamsel::usable_cores() == 1;
  for (const Case c : {Case{16, 16, 100, 5}, Case{64, 64, 100, least}, Case{2, 2, 100, RenderAhead::most_depth},
                       Case{16, 16, 4, 4}, Case{16, 16, 0, least}, Case{16, 1, 100, least}, Case{1, 4, 100, least},
                       Case{0, 4, 100, least}}) {
    const std::size_t expected = one_core ? least : c.depth;
    EXPECT_EQ(RenderAhead::depth_for(c.lanes, c.width, c.deepest), expected)
        << c.lanes << " lanes, " << c.width << " wide, at most " << c.deepest;
  }
}

// A caller waiting for a lane another thread renders renders ahead meanwhile. The
// helper's stretch 0 of lane 0 finishes only once stretch 1 of lane 1 is rendered,
// which the caller alone is free to do then.
TEST(RenderAhead, TheCallerRendersAheadWhileItWaitsForALaneInHand) {
  if (tamsel::usable_cores() < 2) GTEST_SKIP() << "needs a render thread beside the caller";
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> helper_started = false;
  std::atomic<bool> ahead_by_caller = false;
  RenderAhead ahead(2, 4, 2, least, [&](std::size_t lane, std::size_t stretch) {
    if (lane == 1 && stretch == 1 && std::this_thread::get_id() == caller) ahead_by_caller = true;
    if (lane != 0 || stretch != 0 || std::this_thread::get_id() == caller) return;
    helper_started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ahead_by_caller && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // The helper takes lane 0 as soon as it starts, before the caller takes anything.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!helper_started && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(helper_started) << "the render thread never took lane 0";
  ahead.take(0);
  EXPECT_TRUE(ahead_by_caller);
}

}  // namespace
}  // namespace ostrel::track::song_export::detail
