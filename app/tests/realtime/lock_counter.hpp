#pragma once
// Counts the locks taken on threads that have asked to be watched: this test
// executable puts its own pthread lock functions in front of the C library's.

#include <cstddef>

namespace tavrin::testing {

// Counts while alive, on the thread that made it.
class WatchLocks {
 public:
  WatchLocks();
  ~WatchLocks();
  WatchLocks(const WatchLocks&) = delete;
  WatchLocks& operator=(const WatchLocks&) = delete;
};

std::size_t counted_locks();
void reset_lock_count();

}  // namespace tavrin::testing
