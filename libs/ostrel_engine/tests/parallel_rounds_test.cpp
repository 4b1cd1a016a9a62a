// The same threads run round after round of work: every piece of a round exactly
// once, and the round over before `run` returns.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "../src/track/player/parallel_rounds.hpp"

namespace ostrel::track::player::detail {
namespace {

TEST(ParallelRounds, EveryPieceOfEveryRoundOnceAndDoneOnReturn) {
  for (const std::size_t width : {std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
    ParallelRounds rounds(width);
    for (std::size_t round = 0; round < 60; ++round) {
      const std::size_t count = round % 21;  // from none to more pieces than threads
      std::vector<std::atomic<int>> runs(count);
      rounds.run(count, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(runs[i].load(), 1) << "width " << width << ", round " << round << ", piece " << i;
      }
    }
  }
}

}  // namespace
}  // namespace ostrel::track::player::detail
