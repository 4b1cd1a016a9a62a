// The order in which a song streamed to two mixers is rendered: a follower just
// attached gets the first part of its look-ahead before the mix already playing is
// topped up again.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "../src/track/player/song_player/streamed_song.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::track::player::song_player {
namespace {

constexpr std::uint64_t song_frames = 60 * 44100;
// The follower's frames start here, at a chunk's first frame; the mix playing is
// well before it.
constexpr std::uint64_t follower_start = 5000 * mixer::LayerSamples::chunk_frames;

struct Render {
  std::size_t layer = 0;
  std::uint64_t first = 0;
  std::uint64_t frames = 0;
};

struct RenderLog {
  std::mutex mutex;
  std::vector<Render> renders;
};

// A layer sounding all along, slow to render.
class SlowFeed final : public LayerFeed {
 public:
  SlowFeed(std::size_t layer, std::shared_ptr<RenderLog> log) : layer_(layer), log_(std::move(log)) {}
  std::uint64_t frames() const override { return song_frames; }
  std::uint64_t render(std::uint64_t frame, std::span<float> out) override {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    const std::uint64_t count = std::min<std::uint64_t>(out.size() / 2, song_frames - frame);
    std::fill_n(out.begin(), 2 * count, 0.25f);
    const std::lock_guard lock(log_->mutex);
    log_->renders.push_back({layer_, frame, count});
    return count;
  }

 private:
  std::size_t layer_;
  std::shared_ptr<RenderLog> log_;
};

constexpr std::size_t layer_count = 3;

StreamedLayers slow_layers(const std::shared_ptr<RenderLog>& log) {
  return {std::vector<bool>(layer_count, true), [log]() -> std::expected<LayerFeeds, PlayerError> {
            LayerFeeds feeds;
            for (std::size_t i = 0; i < layer_count; ++i) feeds.push_back(std::make_unique<SlowFeed>(i, log));
            return feeds;
          }};
}

std::shared_ptr<mixer::SharedMix> mix_from(std::uint64_t position) {
  auto mix = mixer::SharedMix::create(std::vector<float>(layer_count, 1.0f), {}, {}, 1.0f);
  mix->publish_plan(0, position, std::nullopt);
  return mix;
}

TEST(StreamedSongOrder, AFollowersFirstFramesAreRenderedBeforeThePlayingMixIsToppedUp) {
  auto log = std::make_shared<RenderLog>();
  StreamedSong song(slow_layers(log), std::make_shared<ChunkPool>());
  std::jthread render([&] { (void)song.run(); });
  const std::vector<std::optional<std::uint64_t>> no_loops(layer_count);

  const auto playing = mix_from(0);
  const auto playing_lanes = song.new_lanes();
  const auto playing_progress = song.attach(playing_lanes, no_loops, playing);
  ASSERT_TRUE(tavrin::test::eventually([&] { return playing_progress->filled.load(); }));

  const auto follower = mix_from(follower_start);
  const auto follower_lanes = song.new_lanes();
  std::size_t before = 0;
  {
    const std::lock_guard lock(log->mutex);
    before = log->renders.size();
  }
  const auto follower_progress = song.attach(follower_lanes, no_loops, follower);
  // The playing mix has played a third of its look-ahead meanwhile.
  playing->set_played_frames(look_ahead_frames / 3);
  song.wake();
  ASSERT_TRUE(tavrin::test::eventually(
      [&] { return follower_progress->filled.load() && playing_progress->filled.load(); }));
  song.stop();

  // Every follower lane has its first part before the playing mix renders again.
  std::vector<std::uint64_t> follower_reach(layer_count, follower_start);
  bool topped_up = false;
  const std::lock_guard lock(log->mutex);
  for (std::size_t i = before; i < log->renders.size(); ++i) {
    const Render& render = log->renders[i];
    if (render.first >= follower_start) {
      follower_reach[render.layer] = std::max(follower_reach[render.layer], render.first + render.frames);
      continue;
    }
    topped_up = true;
    for (std::size_t layer = 0; layer < layer_count; ++layer) {
      EXPECT_GE(follower_reach[layer], follower_start + look_ahead_frames / 2) << "layer " << layer;
    }
    break;
  }
  EXPECT_TRUE(topped_up);
}

}  // namespace
}  // namespace ostrel::track::player::song_player
