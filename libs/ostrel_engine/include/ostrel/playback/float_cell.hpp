#pragma once
// A 32-bit float shared between threads as the bit pattern in a 32-bit atomic, read
// and written with relaxed ordering: one writing thread, any readers, no waiting.

#include <atomic>
#include <bit>
#include <cstdint>

namespace ostrel::playback {

class FloatCell {
 public:
  explicit FloatCell(float value = 0.0f) : bits_(std::bit_cast<std::uint32_t>(value)) {}

  float load() const { return std::bit_cast<float>(bits_.load(std::memory_order_relaxed)); }
  void store(float value) { bits_.store(std::bit_cast<std::uint32_t>(value), std::memory_order_relaxed); }

 private:
  std::atomic<std::uint32_t> bits_;
};

}  // namespace ostrel::playback
