#include "render_ahead.hpp"

#include <algorithm>

#include "../player/usable_cores.hpp"

namespace ostrel::track::song_export::detail {

RenderAhead::RenderAhead(std::size_t lanes, std::size_t stretches, std::size_t width, Render render)
    : stretches_(stretches), render_(std::move(render)), lanes_(lanes) {
  const std::size_t threads = std::max<std::size_t>(1, std::min({width, lanes, player::detail::usable_cores()}));
  helpers_ = player::detail::start_helpers(threads - 1, [this] { serve(); });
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
  work_.notify_all();
  while (!all_rendered(stretch)) {
    // The lanes still behind on `stretch` come first; when the others render all of
    // them, the caller renders ahead as they do rather than wait for a core's work.
    if (const auto lane = next_lane(held_ + depth)) {
      render_next(*lane, lock);
    } else {
      ready_.wait(lock);
    }
  }
}

std::optional<std::size_t> RenderAhead::next_lane(std::size_t limit) const {
  std::optional<std::size_t> behind;
  const std::size_t end = std::min(limit, stretches_);
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    const Lane& lane = lanes_[i];
    if (lane.busy || lane.rendered >= end) continue;
    if (!behind || lane.rendered < lanes_[*behind].rendered) behind = i;
  }
  return behind;
}

void RenderAhead::render_next(std::size_t lane, std::unique_lock<std::mutex>& lock) {
  const std::size_t stretch = lanes_[lane].rendered;
  lanes_[lane].busy = true;
  lock.unlock();
  render_(lane, stretch);
  lock.lock();
  lanes_[lane].busy = false;
  ++lanes_[lane].rendered;
  if (stretch == held_) ready_.notify_one();
  // The lane is free again: a helper that found nothing to do may take it.
  work_.notify_one();
}

bool RenderAhead::all_rendered(std::size_t stretch) const {
  return std::ranges::all_of(lanes_, [&](const Lane& lane) { return lane.rendered > stretch; });
}

void RenderAhead::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::optional<std::size_t> lane;
    work_.wait(lock, [&] { return stopping_ || (lane = next_lane(held_ + depth)); });
    if (stopping_) return;
    render_next(*lane, lock);
  }
}

}  // namespace ostrel::track::song_export::detail
