/*
 * Starts threads one at a time and settles for those it got.
 */
#include "helper_threads.hpp"

#include <system_error>

namespace ostrel::track::player::detail {

std::vector<std::thread> start_helpers(std::size_t count, const std::function<void()>& serve) {
  std::vector<std::thread> helpers;
  helpers.reserve(count);
  for (std::size_t started = 0; started < count; ++started) {
    try {
      helpers.emplace_back(serve);
    } catch (const std::system_error&) {
      // Threads already started are kept and returned; the caller must join or detach them.
      break;
    }
  }
  return helpers;
}

}  // namespace ostrel::track::player::detail
