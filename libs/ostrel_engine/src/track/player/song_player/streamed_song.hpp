#pragma once
// A song's layers streamed to the mixers that play them: opened once on the
// render's thread, then rendered a short way ahead of each mixer, in the order it
// plays them (following its seeks, its loop region and each layer's loop), into
// chunks that come back once played. What is held is bounded by what sounds and
// that look-ahead: a layer silent in a stretch holds no samples there, and every
// chunk comes from the player's pool. While a mixer stands still (paused, or not yet
// handed over to), nothing more is rendered for it once its look-ahead is full.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "chunk_pool.hpp"
#include "lane_timeline.hpp"
#include "ostrel/track/mixer/shared.hpp"
#include "ostrel/track/player/mixer_build.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "ostrel/track/player/song_player/renderer.hpp"

namespace ostrel::track::player::song_player {

// How far the render is ahead of one mixer, written by the render's thread.
struct StreamProgress {
  // The fewest frames any layer is rendered ahead of the mixer's next frame; the
  // most there is once every layer has run out.
  std::atomic<std::uint64_t> ahead{0};
  // Whether every layer is as far ahead as the render goes, or at its end.
  std::atomic<bool> filled{false};
  // The mixer's plan and frames played these were measured at: a seek since makes
  // them stale, and frames played since take from the look-ahead.
  std::atomic<std::uint64_t> epoch{0};
  std::atomic<std::uint64_t> played{0};
};

class StreamedSong {
 public:
  // The most chunks one layer renders in a round: about 93 ms.
  static constexpr std::size_t round_chunks = 16;

  StreamedSong(StreamedLayers layers, std::shared_ptr<ChunkPool> pool);
  ~StreamedSong();
  StreamedSong(const StreamedSong&) = delete;
  StreamedSong& operator=(const StreamedSong&) = delete;

  // A new lane for each heard layer, in song layer order; none for the others.
  mixer_build::SharedLayerSamples new_lanes() const;
  // Renders into the lanes (of `new_lanes`) for the mixer that reads them, for as
  // long as its shared state lives. Each lane wraps to its loop start frame, as
  // its mixer layer does.
  std::shared_ptr<const StreamProgress> attach(const mixer_build::SharedLayerSamples& lanes,
                                               const std::vector<std::optional<std::uint64_t>>& loop_starts,
                                               const std::shared_ptr<const mixer::SharedMix>& mix);

  // The render thread's work: opens the layers, then renders ahead of every mixer
  // attached until told to stop. The error of a layer that could not be opened,
  // or of memory that ran out.
  std::expected<void, PlayerError> run();
  void stop();
  // Looks at the mixers again at once, after a seek or a resume.
  void wake();
  bool stopping() const { return stop_.load(std::memory_order_acquire); }

 private:
  struct Lane {
    std::size_t feed = 0;
    std::shared_ptr<mixer::LayerSamples> samples;
    std::optional<std::uint64_t> loop_start;
    std::optional<LaneTimeline> timeline;
  };
  struct Consumer {
    std::weak_ptr<const mixer::SharedMix> mix;
    std::vector<Lane> lanes;
    std::shared_ptr<StreamProgress> progress;
  };
  std::vector<std::shared_ptr<Consumer>> consumers_now();
  // Every lane behind its look-ahead, by the layer it streams.
  std::vector<std::vector<Lane*>> plan_round(const std::vector<std::shared_ptr<Consumer>>& consumers);
  void report(const std::vector<std::shared_ptr<Consumer>>& consumers);
  void render_step(Lane& lane, std::size_t chunks, std::vector<float>& scratch);
  void idle();

  StreamedLayers layers_;
  std::shared_ptr<ChunkPool> pool_;
  LayerFeeds feeds_;
  std::atomic<bool> stop_{false};

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool opened_ = false;
  std::vector<std::shared_ptr<Consumer>> consumers_;
};

}  // namespace ostrel::track::player::song_player
