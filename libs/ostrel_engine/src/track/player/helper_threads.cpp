#include "usable_cores.hpp"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <thread>

namespace ostrel::track::player::detail {

std::size_t usable_cores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&cores));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<std::thread> start_helpers(std::size_t count, const std::function<void()>& serve) {
  std::vector<std::thread> helpers;
  helpers.reserve(count);
  for (std::size_t started = 0; started < count; ++started) {
    try {
      helpers.emplace_back(serve);
    } catch (const std::system_error&) {
      break;
    }
  }
  return helpers;
}

}  // namespace ostrel::track::player::detail
