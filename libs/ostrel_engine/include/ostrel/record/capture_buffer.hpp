#pragma once
// The samples captured so far, shared by the input thread that appends blocks and
// the caller's thread that measures and finally takes them.

#include <cstddef>
#include <mutex>
#include <vector>

#include "ostrel/record/capture_device.hpp"

namespace ostrel::record {

class CaptureBuffer {
 public:
  // Holds at most `sample_limit` samples; blocks past it are dropped.
  explicit CaptureBuffer(std::size_t sample_limit) : limit_(sample_limit) {}

  // Converts the block to float and appends as much of it as the limit leaves
  // room for. Runs on the input thread, so it never throws: when memory runs out
  // the block is dropped and the buffer counts as full, keeping what it had.
  void append(const InputBlock& block) noexcept;

  std::size_t sample_count() const;

  // Whether the limit was reached (or memory ran out) and later blocks are dropped.
  bool is_full() const;

  // Hands over every sample appended so far and leaves the buffer empty.
  std::vector<float> take();

 private:
  mutable std::mutex mutex_;
  std::vector<float> samples_;
  std::size_t limit_;
  bool full_ = false;
};

}  // namespace ostrel::record
