#pragma once
// Rounds of independent work shared out among the same threads. Work done again
// and again, such as each stretch of an export, keeps its threads, their stacks and
// their memory from round to round: starting threads anew for every round costs
// more system time than the work's own page faults.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel::track::player::detail {

class ParallelRounds {
 public:
  // Up to `width` threads in all, the one that runs the rounds among them; fewer
  // when the process may run on fewer cores or no thread can be had, down to that
  // thread alone.
  explicit ParallelRounds(std::size_t width);
  ParallelRounds(const ParallelRounds&) = delete;
  ParallelRounds& operator=(const ParallelRounds&) = delete;
  ~ParallelRounds();

  // Runs `work(i)` for every i below `count`, each thread taking the next i when it
  // is done with the last, and returns when all are done. `work` must not throw.
  template <class Work>
  void run(std::size_t count, const Work& work) {
    run_round({&work, [](const void* w, std::size_t i) { (*static_cast<const Work*>(w))(i); }}, count);
  }

 private:
  struct Task {
    const void* work = nullptr;
    void (*call)(const void*, std::size_t) = nullptr;
  };

  void run_round(Task task, std::size_t count);
  void serve();
  void take(Task task, std::size_t count);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Task task_;
  std::size_t count_ = 0;
  std::uint64_t round_ = 0;
  std::size_t active_ = 0;  // helpers still at work in this round
  bool stopping_ = false;
  std::atomic<std::size_t> next_ = 0;
  std::vector<std::thread> helpers_;
};

}  // namespace ostrel::track::player::detail
