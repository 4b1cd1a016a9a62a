#include "streamed_song.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <new>
#include <stdexcept>

#include "../parallel_rounds.hpp"
#include "render_priority.hpp"

namespace ostrel::track::player::song_player {

namespace {

constexpr std::uint64_t chunk_frames = mixer::LayerSamples::chunk_frames;
// How long the render sleeps once every mixer has its look-ahead, before it looks
// again: short beside the look-ahead, long beside the work of a look.
constexpr auto idle_wait = std::chrono::milliseconds(2);
// The part of the look-ahead that a lane short of it is given before any other
// lane is topped up: about 0.75 s.
constexpr std::uint64_t first_look_ahead_frames = look_ahead_frames / 2;

std::uint64_t chunks_over(std::uint64_t frames) { return (frames + chunk_frames - 1) / chunk_frames; }

bool silent(std::span<const float> samples) {
  return std::ranges::all_of(samples, [](float sample) { return sample == 0.0f; });
}

}  // namespace

StreamedSong::StreamedSong(StreamedLayers layers, std::shared_ptr<ChunkPool> pool)
    : layers_(std::move(layers)), pool_(std::move(pool)) {}

StreamedSong::~StreamedSong() = default;

mixer_build::SharedLayerSamples StreamedSong::new_lanes() const {
  mixer_build::SharedLayerSamples lanes;
  const auto give_back = [pool = pool_](const float* chunk) { pool->give_back(chunk); };
  for (const bool heard : layers_.heard) lanes.push_back(heard ? mixer::LayerSamples::streamed(give_back) : nullptr);
  return lanes;
}

std::shared_ptr<const StreamProgress> StreamedSong::attach(
    const mixer_build::SharedLayerSamples& lanes, const std::vector<std::optional<std::uint64_t>>& loop_starts,
    const std::shared_ptr<const mixer::SharedMix>& mix) {
  auto consumer = std::make_shared<Consumer>(Consumer{mix, {}, std::make_shared<StreamProgress>()});
  std::size_t feed = 0;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (!lanes[i]) continue;
    consumer->lanes.push_back(Lane{feed++, lanes[i], i < loop_starts.size() ? loop_starts[i] : std::nullopt, {}});
  }
  {
    const std::lock_guard lock(mutex_);
    if (opened_) {
      for (Lane& lane : consumer->lanes) lane.samples->open(feeds_[lane.feed]->frames());
    }
    consumers_.push_back(consumer);
    woken_ = true;
  }
  wake_.notify_one();
  return consumer->progress;
}

void StreamedSong::stop() {
  stop_.store(true, std::memory_order_release);
  wake();
}

void StreamedSong::wake() {
  {
    const std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

std::vector<std::shared_ptr<StreamedSong::Consumer>> StreamedSong::consumers_now() {
  const std::lock_guard lock(mutex_);
  // A lane goes, its chunks with it, once its mixer and this let go of it.
  std::erase_if(consumers_, [](const std::shared_ptr<Consumer>& consumer) { return consumer->mix.expired(); });
  woken_ = false;
  return consumers_;
}

// Every lane behind its look-ahead gets a step, grouped by layer, since a layer's
// feed renders on one thread at a time. Lanes short of a first part of their
// look-ahead come first, alone: a follower just attached (a jump's target, cued for
// a frame soon) gets its first frames before the mix already playing, which has
// its look-ahead to live on meanwhile, is topped up again.
std::vector<std::vector<StreamedSong::Lane*>> StreamedSong::plan_round(
    const std::vector<std::shared_ptr<Consumer>>& consumers) {
  std::vector<std::vector<Lane*>> by_feed(feeds_.size());
  std::vector<std::vector<Lane*>> short_by_feed(feeds_.size());
  bool any_short = false;
  for (const auto& consumer : consumers) {
    const auto mix = consumer->mix.lock();
    if (!mix) continue;
    const mixer::MixPlan plan = mix->plan();
    const std::uint64_t played = mix->played_frames();
    for (Lane& lane : consumer->lanes) {
      lane.samples->take_back();
      if (!lane.timeline) lane.timeline.emplace(feeds_[lane.feed]->frames(), lane.loop_start);
      if (lane.timeline->epoch() != plan.epoch) lane.timeline->follow(plan);
      const std::uint64_t ahead = lane.timeline->played() > played ? lane.timeline->played() - played : 0;
      if (ahead >= look_ahead_frames || lane.samples->room() == 0 || !lane.timeline->next_stretch()) continue;
      by_feed[lane.feed].push_back(&lane);
      if (ahead < first_look_ahead_frames) {
        short_by_feed[lane.feed].push_back(&lane);
        any_short = true;
      }
    }
  }
  std::vector<std::vector<Lane*>>& round = any_short ? short_by_feed : by_feed;
  std::erase_if(round, [](const std::vector<Lane*>& lanes) { return lanes.empty(); });
  return std::move(round);
}

void StreamedSong::report(const std::vector<std::shared_ptr<Consumer>>& consumers) {
  for (const auto& consumer : consumers) {
    const auto mix = consumer->mix.lock();
    if (!mix) continue;
    const std::uint64_t epoch = mix->plan().epoch;
    const std::uint64_t played = mix->played_frames();
    std::uint64_t fewest = std::numeric_limits<std::uint64_t>::max();
    bool filled = true;
    for (Lane& lane : consumer->lanes) {
      if (lane.timeline && lane.timeline->epoch() != epoch) filled = false;
      if (!lane.timeline || !lane.timeline->next_stretch()) continue;
      const std::uint64_t ahead = lane.timeline->played() > played ? lane.timeline->played() - played : 0;
      fewest = std::min(fewest, ahead);
      filled = filled && (ahead >= look_ahead_frames || lane.samples->room() == 0);
    }
    consumer->progress->ahead.store(fewest, std::memory_order_relaxed);
    consumer->progress->epoch.store(epoch, std::memory_order_relaxed);
    consumer->progress->played.store(played, std::memory_order_relaxed);
    consumer->progress->filled.store(filled, std::memory_order_release);
  }
}

// Up to `chunks` chunks of the lane rendered and handed to its mixer, fewer when
// the pool runs short; a chunk of silence is handed over as a run without samples,
// joined to the silence before it.
void StreamedSong::render_step(Lane& lane, std::size_t chunks, std::vector<float>& scratch) {
  LaneTimeline& timeline = *lane.timeline;
  LayerFeed& feed = *feeds_[lane.feed];
  std::vector<float*> reserved;
  reserved.reserve(std::min(chunks, lane.samples->room()));
  pool_->take(reserved.capacity(), reserved);
  std::size_t used = 0;
  std::size_t rendered_chunks = 0;
  while (rendered_chunks < reserved.size()) {
    const std::optional<LaneTimeline::Stretch> stretch = timeline.next_stretch();
    if (!stretch) break;
    const std::uint64_t first = stretch->first / chunk_frames * chunk_frames;
    const std::uint64_t wanted_end = stretch->first + stretch->count;
    const std::uint64_t count = std::min({(reserved.size() - rendered_chunks) * chunk_frames,
                                          chunks_over(wanted_end - first) * chunk_frames, feed.frames() - first});
    const std::uint64_t rendered = feed.render(first, std::span(scratch).first(2 * count));
    if (rendered == 0) break;
    std::optional<mixer::SampleRun> quiet;
    for (std::uint64_t at = 0; at < rendered; at += chunk_frames) {
      const std::uint64_t frames = std::min(chunk_frames, rendered - at);
      const std::span<const float> part = std::span(scratch).subspan(2 * at, 2 * frames);
      if (silent(part)) {
        if (!quiet) quiet = mixer::SampleRun{nullptr, first + at, 0};
        quiet->count += frames;
        continue;
      }
      if (quiet) lane.samples->push(*std::exchange(quiet, std::nullopt));
      float* chunk = reserved[used++];
      std::ranges::copy(part, chunk);
      lane.samples->push(mixer::SampleRun{chunk, first + at, frames});
    }
    if (quiet) lane.samples->push(*quiet);
    rendered_chunks += chunks_over(rendered);
    timeline.advance(std::min(first + rendered, wanted_end) - stretch->first);
  }
  for (std::size_t i = used; i < reserved.size(); ++i) pool_->give_back(reserved[i]);
}

void StreamedSong::idle() {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, idle_wait, [&] { return woken_ || stopping(); });
}

std::expected<void, PlayerError> StreamedSong::run() {
  if (stopping()) return {};
  give_way_to_playback();
  std::expected<LayerFeeds, PlayerError> feeds = std::unexpected(PlayerError::OutOfMemory{});
  try {
    feeds = layers_.open();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  if (!feeds) return std::unexpected(std::move(feeds.error()));
  {
    const std::lock_guard lock(mutex_);
    feeds_ = std::move(*feeds);
    opened_ = true;
    for (const auto& consumer : consumers_) {
      for (Lane& lane : consumer->lanes) lane.samples->open(feeds_[lane.feed]->frames());
    }
  }
  detail::ParallelRounds rounds(render_threads());
  std::atomic<bool> out_of_memory = false;
  while (!stopping()) {
    const auto consumers = consumers_now();
    const auto round = plan_round(consumers);
    if (round.empty()) {
      report(consumers);
      idle();
      continue;
    }
    std::size_t lanes = 0;
    for (const auto& works : round) lanes += works.size();
    // A fair share of the pool each, so that every lane has its next frames before
    // any goes far ahead.
    const std::size_t share = std::clamp<std::size_t>(pool_->available() / lanes, 1, round_chunks);
    rounds.run(round.size(), [&](std::size_t i) {
      thread_local std::vector<float> scratch;
      try {
        scratch.resize(2 * round_chunks * chunk_frames);
        for (Lane* lane : round[i]) render_step(*lane, share, scratch);
      } catch (const std::bad_alloc&) {
        out_of_memory = true;
      } catch (const std::length_error&) {
        out_of_memory = true;
      }
    });
    if (out_of_memory) return std::unexpected(PlayerError::OutOfMemory{});
    report(consumers);
  }
  return {};
}

}  // namespace ostrel::track::player::song_player
