#pragma once
// The IEEE 754 total order of 32-bit floats, by which lists ordered by beat or
// start are sorted: negative NaNs first, then -inf .. -0, +0 .. +inf, then
// positive NaNs.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace ostrel::song {

// A key whose signed order is the total order of the float.
constexpr std::int32_t total_order_key(float value) {
  const auto bits = std::bit_cast<std::int32_t>(value);
  // Negative floats order backwards as integers: flip every bit but the sign.
  return bits < 0 ? bits ^ INT32_MAX : bits;
}

constexpr bool total_order_less(float a, float b) { return total_order_key(a) < total_order_key(b); }

// Sorts by the float that `key` gives each element; equal keys keep their order.
template <class T, class Key>
void stable_sort_by_total_order(std::vector<T>& items, Key key) {
  const auto key_of = [&key](const T& item) { return std::invoke(key, item); };
  // A list in order already, as the lists of a written file are, is left as it is:
  // the sort would first make room for a copy of it.
  if (std::ranges::is_sorted(items, total_order_less, key_of)) return;
  std::ranges::stable_sort(items, total_order_less, key_of);
}

}  // namespace ostrel::song
