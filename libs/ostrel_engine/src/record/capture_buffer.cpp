/*
 * Gathers input blocks as floats up to a limit, with one mutex guarding the samples and the full
 * flag; once full, further blocks are dropped.
 */
#include "ostrel/record/capture_buffer.hpp"

#include <algorithm>
#include <new>
#include <utility>

namespace ostrel::record {

void CaptureBuffer::append(const InputBlock& block) noexcept {
  const std::lock_guard lock(mutex_);
  if (full_) return;
  std::visit(
      [this](auto samples) {
        const std::size_t start = samples_.size();
        // With a limit of 1000 and 900 held, a block of 256 adds only its first 100.
        const std::size_t taken = std::min(samples.size(), limit_ - start);
        try {
          samples_.resize(start + taken);
        } catch (const std::bad_alloc&) {
          // Running out of memory counts as full: the samples already held stay intact, and no
          // exception leaves this noexcept function.
          full_ = true;
          return;
        }
        std::ranges::transform(samples.first(taken), samples_.begin() + static_cast<std::ptrdiff_t>(start),
                               [](auto sample) { return to_float(sample); });
      },
      block);
  if (samples_.size() >= limit_) full_ = true;
}

std::size_t CaptureBuffer::sample_count() const {
  const std::lock_guard lock(mutex_);
  return samples_.size();
}

bool CaptureBuffer::is_full() const {
  const std::lock_guard lock(mutex_);
  return full_;
}

std::vector<float> CaptureBuffer::take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(samples_, {});
}

}  // namespace ostrel::record
