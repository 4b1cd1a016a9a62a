#pragma once
// The processor time the calling thread has used: what a frame costs the user
// interface thread, whatever the other threads and programs on the machine do.

#include <time.h>

#include <algorithm>
#include <chrono>

namespace bench {

inline double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The slowest of the frames it timed, in processor time of the calling thread and in
// wall time, and how many it timed.
struct SlowestFrame {
  double cpu_ms = 0.0;
  double wall_ms = 0.0;
  int frames = 0;
  int slowest_cpu_frame = 0;  // counted from 0

  template <typename Frame>
  void time(Frame&& frame) {
    const double cpu = thread_cpu_ms();
    const auto before = std::chrono::steady_clock::now();
    frame();
    const double spent = thread_cpu_ms() - cpu;
    if (spent > cpu_ms) {
      cpu_ms = spent;
      slowest_cpu_frame = frames;
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - before;
    wall_ms = std::max(wall_ms, wall.count());
    ++frames;
  }
};

// The iterations of a benchmark that uses manual time: each runs `untimed`, then
// `timed`, counting only this thread's processor time of `timed`.
template <typename State, typename Untimed, typename Timed>
void thread_cpu_iterations(State& state, Untimed untimed, Timed timed) {
  for (auto _ : state) {
    untimed();
    const double before = thread_cpu_ms();
    timed();
    state.SetIterationTime((thread_cpu_ms() - before) / 1e3);
  }
}

}  // namespace bench
