#include "tamsel/in_parallel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

namespace tamsel {
namespace {

TEST(InParallel, RunsEveryPieceOnce) {
  std::vector<std::atomic<int>> runs(1000);
  in_parallel(runs.size(), [&](std::size_t i) { ++runs[i]; });
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  in_parallel(0, [&](std::size_t) { FAIL() << "no piece to run"; });
}

// A piece that throws, as one that runs out of memory does, is thrown on the
// caller's thread once every other piece is done, whichever thread it ran on.
TEST(InParallel, WhatAPieceThrowsIsThrownOnceAllAreDone) {
  for (const std::size_t failing : {std::size_t{0}, std::size_t{37}, std::size_t{99}}) {
    std::atomic<std::size_t> done = 0;
    EXPECT_THROW(in_parallel(100,
                             [&](std::size_t i) {
                               if (i == failing) throw std::bad_alloc();
                               ++done;
                             }),
                 std::bad_alloc)
        << failing;
    EXPECT_EQ(done.load(), 99u) << failing;
  }
}

TEST(InParallel, CountsAtLeastOneUsableCore) { EXPECT_GE(usable_cores(), 1u); }

}  // namespace
}  // namespace tamsel
