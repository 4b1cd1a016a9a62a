// Layers rendered ahead of the stretch the caller holds: every stretch of every
// lane once and in order, all of a stretch done when it is taken, and the slot the
// caller holds left alone until the next is taken.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "../src/track/export/render_ahead.hpp"
#include "../src/track/player/usable_cores.hpp"

namespace ostrel::track::song_export::detail {
namespace {

constexpr std::size_t depth = RenderAhead::depth;
constexpr std::size_t unrendered = ~std::size_t{0};

struct Lanes {
  explicit Lanes(std::size_t count) : slots(count), rendered(count), out_of_order(count) {
    for (auto& lane : slots) lane.fill(unrendered);
  }
  // The stretch each slot holds.
  std::vector<std::array<std::size_t, depth>> slots;
  std::vector<std::size_t> rendered;  // touched only by the thread rendering the lane
  std::vector<int> out_of_order;
};

TEST(RenderAhead, EveryStretchOnceInOrderAndTheHeldOneLeftAlone) {
  struct Case {
    std::size_t lanes, stretches, width;
  };
  for (const Case c : {Case{1, 7, 1}, Case{5, 9, 1}, Case{3, 20, 3}, Case{16, 12, 4}, Case{2, 1, 8}, Case{0, 0, 4}}) {
    Lanes lanes(c.lanes);
    std::atomic<int> calls = 0;
    RenderAhead ahead(c.lanes, c.stretches, c.width, [&](std::size_t lane, std::size_t stretch) {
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

TEST(RenderAhead, TheThreadsRenderAheadWhileTheCallerWorks) {
  constexpr std::size_t lanes = 4;
  std::atomic<std::size_t> done = 0;
  RenderAhead ahead(lanes, 10, lanes, [&](std::size_t, std::size_t) { ++done; });
  ahead.take(0);
  // Stretches 1 and 2 of every lane render without the caller taking them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (done < lanes * depth && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (player::detail::usable_cores() > 1) {
    EXPECT_EQ(done.load(), lanes * depth);
  }
  // And no further: the slot of stretch 3 is the one the caller holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LE(done.load(), lanes * depth);
}

// A caller waiting for a lane another thread renders renders ahead meanwhile. The
// helper's stretch 0 of lane 0 finishes only once stretch 1 of lane 1 is rendered,
// which the caller alone is free to do then.
TEST(RenderAhead, TheCallerRendersAheadWhileItWaitsForALaneInHand) {
  if (player::detail::usable_cores() < 2) GTEST_SKIP() << "needs a render thread beside the caller";
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> helper_started = false;
  std::atomic<bool> ahead_by_caller = false;
  RenderAhead ahead(2, 4, 2, [&](std::size_t lane, std::size_t stretch) {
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
