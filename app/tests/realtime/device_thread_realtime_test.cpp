// The device thread's first call asks for its real-time priority before it pulls the
// bus: that step, like the pull, takes no lock and no memory.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "allocation_counter.hpp"
#include "lock_counter.hpp"
#include "ostrel/playback/sources.hpp"
#include "ostrel/system.hpp"

namespace tavrin::testing {
namespace {

using ostrel::testing::counted_allocations;
using ostrel::testing::counted_frees;
using ostrel::testing::WatchAllocations;

TEST(DeviceThread, ItsFirstCallTakesNoLockAndNoMemory) {
  auto audio = ostrel::system::SoundSystem::pulled_by_hand({});
  audio.play(std::make_unique<ostrel::playback::BufferSource>(std::vector<float>(4096, 0.25f), 2, 48000));
  std::vector<float> block(2 * ostrel::system::requested_buffer_frames);
  ostrel::testing::reset_allocation_counts();
  reset_lock_count();
  std::thread([&] {
    WatchAllocations allocations;
    WatchLocks locks;
    ostrel::system::raise_device_thread_priority();
    audio.bus()->pull(block);
  }).join();
  EXPECT_EQ(counted_locks(), 0u);
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
  EXPECT_EQ(block.front(), 0.25f) << "the sound played";
}

}  // namespace
}  // namespace tavrin::testing
