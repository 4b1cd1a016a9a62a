#include "tavrin/hum/mono_ring.hpp"

#include <algorithm>
#include <variant>

#include "ostrel/record/sample_format.hpp"

namespace tavrin::hum {

namespace {

// Windows of room the ring keeps: the reader copies one window while the input
// thread may append up to the rest before the copy counts as overrun.
constexpr std::size_t windows_of_room = 4;
// A copy overrun this often in a row gives up until the next frame.
constexpr int copy_tries = 3;

}  // namespace

MonoRing::MonoRing(std::size_t window)
    : window_(std::max<std::size_t>(window, 1)),
      capacity_(window_ * windows_of_room),
      slots_(std::make_unique<std::atomic<float>[]>(capacity_)) {}

void MonoRing::push(float sample) noexcept {
  const std::uint64_t index = pushed_.load(std::memory_order_relaxed);
  // Released, so that a reader who sees the new value also sees the count published
  // before it, and knows the slot was being rewritten.
  slots_[index % capacity_].store(sample, std::memory_order_release);
  pushed_.store(index + 1, std::memory_order_release);
}

// Only called once `out.size()` samples have arrived; the count never falls.
bool MonoRing::try_copy(std::span<double> out) const noexcept {
  const std::uint64_t end = pushed_.load(std::memory_order_acquire);
  const std::uint64_t first = end - out.size();
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = slots_[(first + i) % capacity_].load(std::memory_order_acquire);
  // The writer may be storing the sample after the last one it published; every
  // index up to that one could have overwritten a slot that was copied.
  const std::uint64_t being_written = pushed_.load(std::memory_order_relaxed);
  return being_written < first + capacity_;
}

bool MonoRing::copy_newest(std::span<double> out) const noexcept {
  if (out.size() > window_) return false;
  for (int attempt = 0; attempt < copy_tries; ++attempt) {
    if (pushed() < out.size()) return false;
    if (try_copy(out)) return true;
  }
  return false;
}

namespace {

template <class Sample>
void push_mono(MonoRing& ring, std::span<const Sample> samples, std::size_t channels) noexcept {
  const float divisor = static_cast<float>(channels);
  for (std::size_t frame = 0; frame < samples.size(); frame += channels) {
    const std::size_t end = std::min(frame + channels, samples.size());
    float sum = 0.0F;
    for (std::size_t i = frame; i < end; ++i) sum += ostrel::record::to_float(samples[i]);
    ring.push(sum / divisor);
  }
}

}  // namespace

void push_frames(MonoRing& ring, const ostrel::record::InputBlock& block, std::size_t channels) noexcept {
  const std::size_t counted = std::max<std::size_t>(channels, 1);
  std::visit([&](const auto& samples) { push_mono(ring, samples, counted); }, block);
}

}  // namespace tavrin::hum
