#include "render_ahead.hpp"

#include <algorithm>

#include "../player/helper_threads.hpp"
#include "tamsel/in_parallel.hpp"

namespace ostrel::track::song_export::detail {
namespace {

// The lane stretches the lanes but one may render ahead of the caller's stretch at
// most, for depth_for: at a few tenths of a millisecond each, some milliseconds
// of work for the other threads.
constexpr std::size_t turns_ahead = 48;

}  // namespace

std::size_t RenderAhead::threads_for(std::size_t lanes, std::size_t width) {
  return std::max<std::size_t>(1, std::min({width, lanes, tamsel::usable_cores()}));
}

std::size_t RenderAhead::depth_for(std::size_t lanes, std::size_t width, std::size_t deepest) {
  const std::size_t most = std::clamp(deepest, least_depth, most_depth);
  if (threads_for(lanes, width) == 1) return least_depth;
  std::size_t depth = least_depth;
  while (depth < most && (lanes - 1) * (depth - 1) < turns_ahead) ++depth;
  return depth;
}

RenderAhead::RenderAhead(std::size_t lanes, std::size_t stretches, std::size_t width, std::size_t depth,
                         Render render)
    : stretches_(stretches), depth_(std::max(depth, least_depth)), render_(std::move(render)), lanes_(lanes) {
  helpers_ = player::detail::start_helpers(threads_for(lanes, width) - 1, [this] { serve(); });
}

RenderAhead::~RenderAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void RenderAhead::take(std::size_t stretch) {
  std::unique_lock lock(mutex_);
  held_ = stretch;
  // The caller takes one of the lanes the step frees while it waits, none once the
  // stretch is rendered.
  wake_helpers(all_rendered(stretch) ? 0 : 1);
  while (!all_rendered(stretch)) {
    // The lanes still behind on `stretch` come first; when the others render all of
    // them, the caller renders ahead as they do rather than wait for a core's work.
    if (const auto lane = next_lane()) {
      render_next(*lane, lock);
    } else {
      caller_waits_ = true;
      ready_.wait(lock);
      caller_waits_ = false;
    }
  }
  // The lane the caller would have taken next is left to a helper while it works.
  wake_helpers(0);
}

std::optional<std::size_t> RenderAhead::next_lane() const {
  std::optional<std::size_t> behind;
  const std::size_t end = std::min(held_ + depth_, stretches_);
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    const Lane& lane = lanes_[i];
    if (lane.busy || lane.rendered >= end) continue;
    if (!behind || lane.rendered < lanes_[*behind].rendered) behind = i;
  }
  return behind;
}

std::size_t RenderAhead::free_lanes() const {
  const std::size_t end = std::min(held_ + depth_, stretches_);
  return static_cast<std::size_t>(
      std::ranges::count_if(lanes_, [&](const Lane& lane) { return !lane.busy && lane.rendered < end; }));
}

void RenderAhead::wake_helpers(std::size_t taken) {
  if (sleeping_ == 0) return;
  const std::size_t free = free_lanes();
  for (std::size_t woken = taken; woken < std::min(free, taken + sleeping_); ++woken) work_.notify_one();
}

void RenderAhead::render_next(std::size_t lane, std::unique_lock<std::mutex>& lock) {
  const std::size_t stretch = lanes_[lane].rendered;
  lanes_[lane].busy = true;
  lock.unlock();
  render_(lane, stretch);
  lock.lock();
  lanes_[lane].busy = false;
  ++lanes_[lane].rendered;
  if (stretch == held_ && caller_waits_) ready_.notify_one();
}

bool RenderAhead::all_rendered(std::size_t stretch) const {
  return std::ranges::all_of(lanes_, [&](const Lane& lane) { return lane.rendered > stretch; });
}

void RenderAhead::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::optional<std::size_t> lane;
    while (!stopping_ && !(lane = next_lane())) {
      ++sleeping_;
      work_.wait(lock);
      --sleeping_;
    }
    if (stopping_) return;
    render_next(*lane, lock);
  }
}

}  // namespace ostrel::track::song_export::detail
