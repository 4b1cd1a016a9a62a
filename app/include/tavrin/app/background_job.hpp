#pragma once
// One piece of work at a time on a thread of its own: the frame starts it and polls
// for its result, and never waits for it. The job is counted under way until its
// result is stored, so the window looks for it and wakes for the frame that takes it.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "tamsel/work_count.hpp"

namespace tavrin {

template <typename Result>
class BackgroundJob {
 public:
  // Runs `work` (a callable returning the result) unless a job runs (`busy`).
  template <typename Work>
  void start(Work work) {
    if (busy()) return;
    shared_ = std::make_shared<Shared>();
    thread_ = std::jthread([shared = shared_, work = std::move(work), underway = tamsel::work::Underway()]() mutable {
      Result result = work();
      {
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
      }
      shared->finished = true;
      underway.end();
    });
  }

  // The finished job's result, once.
  std::optional<Result> poll() {
    if (!shared_ || !shared_->finished.load()) return std::nullopt;
    std::optional<Result> result;
    {
      const std::lock_guard lock(shared_->mutex);
      result = std::exchange(shared_->result, std::nullopt);
    }
    thread_.join();
    shared_.reset();
    return result;
  }

  // True from `start` until its result has been polled.
  bool busy() const { return shared_ != nullptr; }
  // Whether a result waits to be polled.
  bool done() const { return shared_ && shared_->finished.load(); }

 private:
  struct Shared {
    std::mutex mutex;
    std::optional<Result> result;
    std::atomic<bool> finished = false;
  };

  std::shared_ptr<Shared> shared_;
  std::jthread thread_;
};

}  // namespace tavrin
