// The bus pulled while the song's layers are still being rendered on their threads,
// with the mix waiting where they have not come yet, a seek ahead of the render (which
// moves the render there) and one back into a part rendered after it, takes no lock
// and no memory.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "allocation_counter.hpp"
#include "lock_counter.hpp"
#include "ostrel/system.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::testing {
namespace {

using ostrel::testing::counted_allocations;
using ostrel::testing::counted_frees;
using ostrel::testing::WatchAllocations;

TEST(PlaybackWhileRendering, PullingTheBusTakesNoLockAndNoMemory) {
  const auto path = test::source_file("libs/ostrel_engine/tests/data/stretches.track");
  const std::string name = path.filename().string();
  auto program = ostrel::track::multisong::SongProgram::from_sources(name, {{name, test::read_file(path)}});
  ASSERT_TRUE(program);
  auto audio = ostrel::system::SoundSystem::pulled_by_hand({});
  ostrel::track::player::song_player::SongPlayer player;
  ASSERT_TRUE(player.play(audio, std::move(*program)));
  ostrel::testing::reset_allocation_counts();
  reset_lock_count();
  std::vector<float> block(2 * 1024);
  bool pulled_while_rendering = false;
  bool waited = false;
  for (int round = 0; round < 400 && (player.rendering_until() || round < 200); ++round) {
    // A seek far ahead of the render: the mix waits there until it has come. Then one
    // back before it, where the render from the start meets the one from there.
    if (round == 20) player.seek(std::chrono::seconds(50));
    if (round == 60) player.seek(std::chrono::seconds(45));
    pulled_while_rendering = pulled_while_rendering || player.rendering_until().has_value();
    {
      WatchAllocations allocations;
      WatchLocks locks;
      audio.bus()->pull(block);
    }
    waited = waited || player.waits_for_render();
    ASSERT_TRUE(player.update(audio));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(pulled_while_rendering);
  EXPECT_TRUE(waited);
  EXPECT_EQ(counted_locks(), 0u);
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
}

}  // namespace
}  // namespace tavrin::testing
