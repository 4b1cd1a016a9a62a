/*
 * Counts the cores in the calling thread's affinity mask, or those of the hardware when the mask
 * cannot be read.
 */
#include <sched.h>

#include <algorithm>
#include <thread>

#include "tamsel/in_parallel.hpp"

namespace tamsel {

std::size_t usable_cores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&cores));
  }
  // `hardware_concurrency` gives 0 when it cannot tell.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tamsel
