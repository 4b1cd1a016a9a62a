// The audio thread never allocates or frees: the song mixer and the whole bus are
// pulled here under a watch that counts every operator new and delete.

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>
#include <thread>

#include "tavrin_test/file_audio_driver.hpp"
#include "../mixer_rig.hpp"
#include "../song_player_rig.hpp"
#include "allocation_counter.hpp"
#include "ostrel/playback/sources.hpp"

namespace ostrel::testing {
namespace {

using track::mixer::LoopRegion;
using track::mixer::PendingStinger;

class AudioThreadAllocations : public ::testing::Test {
 protected:
  void SetUp() override { reset_allocation_counts(); }
  void TearDown() override { watch_threads_named(nullptr); }
};

TEST_F(AudioThreadAllocations, TheWatchSeesEveryAllocationOfAWatchedThread) {
  {
    WatchAllocations watch;
    auto boxed = std::make_unique<std::vector<int>>(10);
    keep_allocation(boxed.get());
    keep_allocation(boxed->data());
  }
  watch_threads_named("watched");
  std::thread([] {
    pthread_setname_np(pthread_self(), "watched-one");
    auto boxed = std::make_unique<int>(1);
    keep_allocation(boxed.get());
  }).join();
  // The vector's box and buffer, the thread's box, and whatever the thread's own
  // start-up makes.
  EXPECT_GE(counted_allocations(), 3u);
  EXPECT_GE(counted_frees(), 3u);
}

TEST_F(AudioThreadAllocations, TheSongMixerAllocatesNothingOverAMillionFrames) {
  std::vector<std::vector<float>> buffers;
  for (int layer = 0; layer < 8; ++layer) buffers.push_back(stereo_sine(300000, 110.0 * (layer + 1), 0.1f));
  auto shared = SharedMix::create(std::vector<float>(8, 0.8f), std::vector<float>(8, 0.0f),
                                  std::vector<float>{800.0f, 0, 0, 2000.0f, 0, 0, 0, 0}, 0.9f);
  auto rig = MixRig::over(std::move(buffers), mix_start(0, std::nullopt, 500000), shared);
  shared->set_expects_follower(true);
  std::vector<float> block(2 * 512);
  std::size_t frames = 0;
  std::size_t retired = 0;
  for (int round = 0; frames < 1'000'000; ++round) {
    // Everything the user-interface thread does happens outside the watch.
    if (round % 50 == 0) rig.senders.stingers.send(std::make_unique<PendingStinger>(stereo_sine(3000, 880.0, 0.2f), frames + 100));
    if (round % 7 == 0) rig.shared->set_layer_pan(round % 8, (round % 3) - 1.0f);
    if (round % 5 == 0) rig.shared->set_layer_cutoff(0, 300.0f + round % 700);
    if (round == 100) rig.shared->set_loop_override(LoopRegion{20000, 60000});
    if (round == 400) rig.shared->set_loop_override(std::nullopt);
    if (round == 500 || round == 520) {
      // Cued for a frame ahead and declined there; the hand-over below takes the
      // same path as a cue that is taken.
      MixStart cued = mix_start(0);
      cued.cue_frame = frames + 2000;
      auto follower = MixRig::over({stereo_sine(300000, 330.0, 0.2f)}, cued);
      follower.shared->set_cue_armed(false);
      rig.senders.cued.send(std::move(follower.mix));
    }
    if (frames == 499'712) {
      auto follower = MixRig::over({stereo_sine(600000, 220.0, 0.2f)}, mix_start(0, LoopRegion{1000, 400000}));
      rig.senders.followers.send(std::move(follower.mix));
    }
    retired += rig.retired.drain();
    {
      WatchAllocations watch;
      ASSERT_EQ(rig.mix->read(block, rig.retired), block.size());
    }
    frames += block.size() / 2;
  }
  // The stingers and the mixer handed over from went back to be freed.
  EXPECT_NE(&rig.mix->shared(), shared.get());
  EXPECT_GT(retired, 20u);
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
}

TEST_F(AudioThreadAllocations, TenSecondsOfTheBusWithJumpsStingersAndHandOversAllocateNothing) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(adaptive_songs, "a")));
  auto preview = rig.audio.create_sink().value();
  std::vector<float> block(2 * 1024);
  std::set<std::string> songs;
  for (std::size_t frames = 0, round = 0; frames < 480'000; frames += 1024, ++round) {
    {
      WatchAllocations watch;
      rig.audio.bus()->pull(block);
    }
    rig.update_until_rendered();
    songs.insert(rig.song());
    if (round == 150) {
      ASSERT_TRUE(rig.player.trigger_jump(rig.audio, 0));
    }
    if (round % 40 == 0) {
      ASSERT_TRUE(rig.player.fire_transition({"rise", "sine"}));
    }
    if (round == 100) rig.player.set_loop_region(std::pair{1.0f, 3.0f});
    if (round == 200) rig.player.set_loop_region(std::nullopt);
    if (round % 30 == 0) rig.player.lay_stinger_at(stereo_sine(1500, 550.0, 0.1f), 2.0f);
    if (round % 60 == 0) preview.append(std::make_unique<playback::BufferSource>(stereo_sine(2000, 440.0, 0.1f), 2, 44100));
    if (round % 90 == 0) rig.audio.play(std::make_unique<playback::BufferSource>(stereo_sine(500, 660.0, 0.1f), 2, 22050));
  }
  EXPECT_EQ(songs, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
}

TEST_F(AudioThreadAllocations, TheOutputDevicesThreadAllocatesNothing) {
  tavrin::test::ScratchFolder folder("realtime");
  // Paced near real time (a device buffer is 512 frames, 11 ms): a driver racing
  // far ahead of the player would pass song ends before their follower is rendered.
  const tavrin::test::FileAudioDriver driver(folder / "out.raw", 9);
  watch_threads_named("SDLAudio");
  auto audio = system::SoundSystem::open();
  ASSERT_TRUE(audio.has_output());
  auto renderer = std::make_shared<LevelRenderer>();
  SongPlayer player(renderer);
  ASSERT_TRUE(player.play(audio, PlayerRig::program(adaptive_songs, "a")));
  std::set<std::string> songs;
  // Ten seconds of 48000 Hz stereo float frames written by the device's thread.
  const std::uintmax_t ten_seconds = 10u * 48000u * 2u * sizeof(float);
  const auto written = [&] {
    std::error_code error;
    const auto size = std::filesystem::file_size(folder / "out.raw", error);
    return error ? 0 : size;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (written() < ten_seconds && std::chrono::steady_clock::now() < deadline) {
    player.update(audio);
    if (player.playback()) songs.insert(player.playback()->song);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(songs, (std::set<std::string>{"a", "b"}));
  EXPECT_GE(written(), ten_seconds);
  player.stop();
  audio = system::SoundSystem::without_output();
  EXPECT_EQ(counted_allocations(), 0u);
  EXPECT_EQ(counted_frees(), 0u);
}

}  // namespace
}  // namespace ostrel::testing
