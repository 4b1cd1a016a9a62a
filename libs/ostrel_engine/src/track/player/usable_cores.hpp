#pragma once
// How many threads can truly run at once for this process.

#include <cstddef>

namespace ostrel::track::player::detail {

// The cores this process may run on (threads beyond them only take turns), at
// least one.
std::size_t usable_cores();

}  // namespace ostrel::track::player::detail
