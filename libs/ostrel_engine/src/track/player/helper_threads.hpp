#pragma once
// Threads started to help with a piece of work, as many as the system gives.

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace ostrel::track::player::detail {

// Up to `count` threads running `serve`, fewer when the system refuses one: the
// caller does the work of the threads it did not get.
std::vector<std::thread> start_helpers(std::size_t count, const std::function<void()>& serve);

}  // namespace ostrel::track::player::detail
