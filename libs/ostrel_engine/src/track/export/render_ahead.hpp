#pragma once
// The stretches of an export's layers rendered ahead of the one being mixed and
// written. Each layer renders its stretches in order on a few threads kept for the
// export, ahead of the one the caller holds: the rendering
// goes on while the caller mixes, encodes and writes, and no layer waits for the
// slowest to finish a stretch before it starts on its next.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ostrel::track::song_export::detail {

class RenderAhead {
 public:
  // The fewest stretches of a lane in memory at once: the one the caller holds and
  // two rendered ahead of it, so that a lane slower in one stretch than the others
  // can catch up in the next while they go on.
  static constexpr std::size_t least_depth = 3;
  // The most a lane looks ahead, however few the lanes.
  static constexpr std::size_t most_depth = 8;

  // The slots per lane for `lanes` lanes on up to `width` threads, at most
  // `deepest` (what memory allows) and never fewer than `least_depth`. A thread
  // held up in a lane's turn (another process had its core) holds up the caller,
  // and the other lanes can then run only as far ahead as their slots go:
  // the fewer the lanes, the deeper each, so that the other threads have a few
  // milliseconds of stretches to render meanwhile. A lone thread renders nothing
  // ahead and needs no more than the least.
  static std::size_t depth_for(std::size_t lanes, std::size_t width, std::size_t deepest);

  // Renders stretch `stretch` of lane `lane` into the lane's slot for it, slot
  // stretch % depth. Called for each lane stretch after stretch, from 0, on one
  // thread at a time; never for a stretch whose slot the caller still holds. Must
  // not throw.
  using Render = std::function<void(std::size_t lane, std::size_t stretch)>;

  // `stretches` of each of `lanes` lanes, on up to `width` threads in all, the
  // caller's among them; fewer when the process may run on fewer cores or no thread
  // can be had, down to the caller's alone, which then renders each stretch as it
  // takes it. Each lane has `depth` slots, at least `least_depth`: the one the
  // caller holds and those rendered ahead of it. `render` must outlive this.
  RenderAhead(std::size_t lanes, std::size_t stretches, std::size_t width, std::size_t depth, Render render);
  RenderAhead(const RenderAhead&) = delete;
  RenderAhead& operator=(const RenderAhead&) = delete;
  // Waits for the stretches being rendered; starts no other.
  ~RenderAhead();

  std::size_t depth() const { return depth_; }

  // Returns once every lane has rendered `stretch`, which the caller then holds
  // until it takes the next; the stretches before it are given back. Stretches are
  // taken in order. While waiting, the caller renders too: the lanes behind on
  // `stretch` first, then, while the others finish those, ahead as they do.
  void take(std::size_t stretch);

 private:
  struct Lane {
    std::size_t rendered = 0;  // the stretches done
    bool busy = false;
  };

  // The lane that is furthest behind among those free to render a stretch within
  // the look-ahead.
  static std::size_t threads_for(std::size_t lanes, std::size_t width);
  std::optional<std::size_t> next_lane() const;
  // How many lanes are free to render a stretch within the look-ahead.
  std::size_t free_lanes() const;
  // Wakes as many sleeping helpers as there are free lanes beyond the `taken` ones
  // the threads awake are about to take: a helper woken for a lane another thread
  // takes first would only go back to sleep.
  void wake_helpers(std::size_t taken);
  // Renders the lane's next stretch with the lock let go meanwhile.
  void render_next(std::size_t lane, std::unique_lock<std::mutex>& lock);
  bool all_rendered(std::size_t stretch) const;
  void serve();

  const std::size_t stretches_;
  const std::size_t depth_;
  Render render_;
  std::mutex mutex_;
  std::condition_variable work_;   // a stretch may be rendered, or the threads stop
  std::condition_variable ready_;  // a lane finished the stretch the caller waits for
  std::vector<Lane> lanes_;
  std::size_t held_ = 0;  // the caller's stretch: the lanes render up to depth_ - 1 past it
  std::size_t sleeping_ = 0;  // helpers waiting for work
  bool caller_waits_ = false;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace ostrel::track::song_export::detail
