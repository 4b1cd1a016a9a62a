#pragma once
// How many threads can truly run at once for this process.

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace ostrel::track::player::detail {

// The cores this process may run on (threads beyond them only take turns), at
// least one.
std::size_t usable_cores();

// Up to `count` threads running `serve`, fewer when the system refuses one: the
// caller does the work of the threads it did not get.
std::vector<std::thread> start_helpers(std::size_t count, const std::function<void()>& serve);

}  // namespace ostrel::track::player::detail
