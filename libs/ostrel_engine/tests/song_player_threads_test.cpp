// The player driven from the user-interface thread while another thread pulls the
// bus as the output device would: what the two share must hold up (the thread
// sanitizer build runs this too).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ostrel/playback/sources.hpp"
#include "song_player_rig.hpp"

namespace ostrel::testing {
namespace {

TEST(SongPlayerThreads, ThePlayerAndAPullingThreadShareOnlyWhatIsMeantToBeShared) {
  PlayerRig rig;
  std::atomic<std::size_t> pulled{0};
  // Stopped and joined however the test ends, before the bus it pulls goes.
  std::jthread device([&](std::stop_token stop) {
    std::vector<float> block(2 * 256);
    while (!stop.stop_requested()) {
      rig.audio.bus()->pull(block);
      pulled += 256;
      // About ten times as fast as a device would.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(adaptive_songs, "a")));
  std::set<std::string> heard;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int round = 0; pulled < 48000 * 10 && std::chrono::steady_clock::now() < deadline; ++round) {
    rig.player.param_overrides()["energy"] = static_cast<float>(round % 10) / 10.0f;
    ASSERT_TRUE(rig.player.update(rig.audio));
    if (rig.player.playback()) heard.insert(rig.player.playback()->song);
    rig.player.layer_levels();
    rig.player.master_levels();
    rig.player.position();
    if (round % 97 == 0) {
      ASSERT_TRUE(rig.player.fire_transition({"rise", "sine"}));
    }
    if (round % 211 == 0) {
      ASSERT_TRUE(rig.player.trigger_jump(rig.audio, 0));
    }
    if (round % 300 == 150) rig.player.pause();
    if (round % 300 == 160) rig.player.resume();
    if (round % 401 == 400) rig.player.seek(std::chrono::milliseconds(100));
    if (round % 500 == 499) {
      ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(adaptive_songs, "b")));
    }
    if (round % 50 == 0) rig.audio.play(std::make_unique<playback::BufferSource>(std::vector<float>(400, 0.1f), 2, 44100));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  device.request_stop();
  device.join();
  EXPECT_GE(pulled, 48000u * 10u);
  EXPECT_EQ(heard, (std::set<std::string>{"a", "b"}));
  rig.player.stop();
  rig.audio.collect();
}

}  // namespace
}  // namespace ostrel::testing
