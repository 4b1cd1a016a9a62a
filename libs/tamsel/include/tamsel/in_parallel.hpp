#pragma once
// Sharing out pieces of independent work among the cores.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tamsel {

// The cores this process may run on (threads beyond them only take turns), at
// least one.
std::size_t usable_cores();

// Runs `work(i)` for every i below `count` on up to one thread per usable core,
// this one among them, each taking the next i when it is done with the last, and
// returns when all are done. With no thread to be had this thread does it all.
// What `work` throws (memory running out) is thrown here once all are done, the
// first thrown if several are.
template <class Work>
void in_parallel(std::size_t count, const Work& work) {
  if (count == 0) return;
  std::atomic<std::size_t> next = 0;
  std::mutex failing;
  std::exception_ptr failure;
  const auto take_work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard lock(failing);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  {
    const std::size_t threads = std::min(count, usable_cores());
    std::vector<std::jthread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t started = 1; started < threads; ++started) {
      try {
        helpers.emplace_back(take_work);
      } catch (const std::system_error&) {
        break;
      }
    }
    take_work();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tamsel
