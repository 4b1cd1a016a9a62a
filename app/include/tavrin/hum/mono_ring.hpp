#pragma once
// The newest mono samples of the microphone, written by the audio input thread and
// read by the user-interface thread without a lock: the input thread must never
// wait for the reader, so the ring is fixed in size and its only shared state is
// atomic.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "ostrel/record/capture_device.hpp"

namespace tavrin::hum {

class MonoRing {
 public:
  // Room for several windows of `window` samples, so that the reader can copy the
  // newest window while the input thread goes on appending.
  explicit MonoRing(std::size_t window);

  // The input thread's side: one sample more. Never allocates, locks or waits.
  void push(float sample) noexcept;

  // How many samples have been pushed since the start.
  std::uint64_t pushed() const noexcept { return pushed_.load(std::memory_order_acquire); }

  // The newest `out.size()` samples (at most the window given at construction), in
  // order, as 64-bit floats. False while fewer have arrived, or when the input
  // thread overwrote them during the copy on every try (the caller just waits for
  // its next frame).
  bool copy_newest(std::span<double> out) const noexcept;

  std::size_t window() const { return window_; }

 private:
  bool try_copy(std::span<double> out) const noexcept;

  std::size_t window_;
  std::size_t capacity_;
  std::unique_ptr<std::atomic<float>[]> slots_;
  std::atomic<std::uint64_t> pushed_{0};
};

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
              "the microphone ring must not fall back to a lock");

// The input stream's data callback: each frame of `channels` interleaved samples
// (0 counts as 1) converted to float and averaged into one mono sample; a last,
// incomplete frame is divided by the full channel count too.
void push_frames(MonoRing& ring, const ostrel::record::InputBlock& block, std::size_t channels) noexcept;

}  // namespace tavrin::hum
