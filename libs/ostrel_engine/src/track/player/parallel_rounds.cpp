/*
 * Runs numbered work on the calling thread and waiting helpers together. A round is published
 * under the mutex, the threads draw indices from one atomic counter, and the caller returns once
 * the last helper has checked out.
 */
#include "parallel_rounds.hpp"

#include <algorithm>

#include "helper_threads.hpp"
#include "tamsel/in_parallel.hpp"

namespace ostrel::track::player::detail {

ParallelRounds::ParallelRounds(std::size_t width) {
  const std::size_t threads = std::max<std::size_t>(1, std::min(width, tamsel::usable_cores()));
  // The calling thread counts as one, so a width of 4 on enough cores asks for 3 helpers.
  helpers_ = start_helpers(threads - 1, [this] { serve(); });
}

ParallelRounds::~ParallelRounds() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ParallelRounds::run_round(Task task, std::size_t count) {
  {
    const std::lock_guard lock(mutex_);
    task_ = task;
    count_ = count;
    next_ = 0;
    active_ = helpers_.size();
    ++round_;
  }
  wake_.notify_all();
  take(task, count);
  std::unique_lock lock(mutex_);
  // The task only points at the caller's work, so no helper may still be using it when this
  // returns.
  done_.wait(lock, [&] { return active_ == 0; });
}

void ParallelRounds::serve() {
  std::uint64_t seen = 0;
  for (;;) {
    Task task;
    std::size_t count = 0;
    {
      std::unique_lock lock(mutex_);
      // Comparing round numbers lets a helper that was late to wait still find its round, and
      // keeps it from taking one twice.
      wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
      task = task_;
      count = count_;
    }
    take(task, count);
    const std::lock_guard lock(mutex_);
    if (--active_ == 0) done_.notify_one();
  }
}

void ParallelRounds::take(Task task, std::size_t count) {
  for (std::size_t i = next_++; i < count; i = next_++) task.call(task.work, i);
}

}  // namespace ostrel::track::player::detail
