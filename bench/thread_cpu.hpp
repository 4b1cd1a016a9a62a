#pragma once
// The processor time the calling thread has used: what a frame costs the user
// interface thread, whatever the other threads and programs on the machine do.

#include <time.h>

namespace bench {

inline double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace bench
