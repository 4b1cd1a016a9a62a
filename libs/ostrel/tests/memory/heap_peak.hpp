#pragma once
// The heap's size at its highest: this test executable replaces the global operator
// new and delete to count the bytes held by live allocations.

#include <cstddef>

namespace ostrel::testing {

// Bytes held by live allocations now.
std::size_t heap_bytes();
// The most bytes held at once since the last reset.
std::size_t heap_peak();
// Starts the peak again from the bytes held now.
void reset_heap_peak();

}  // namespace ostrel::testing
