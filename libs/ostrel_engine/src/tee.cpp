#include "ostrel/tee.hpp"

#include <algorithm>
#include <cmath>

namespace ostrel::tee {

namespace {

// Frames mixed per pass; longer pulls are done in passes of this size.
constexpr std::size_t block_frames = 512;

// What may go to the device: a sample that is not a number is silence, the rest is
// held to full scale.
float device_sample(float sample) {
  if (!std::isfinite(sample)) return 0.0f;
  return std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace

MixBus::MixBus() : incoming_(max_sources), slots_(max_sources), scratch_(block_frames * 2) {}

bool MixBus::add(std::unique_ptr<playback::Source> source) {
  if (!source) return false;
  return incoming_.try_push(std::move(source));
}

std::optional<playback::Sink> MixBus::create_sink() {
  auto [sink, source] = playback::make_sink();
  if (!add(std::move(source))) return std::nullopt;
  return std::move(sink);
}

std::size_t MixBus::collect() { return retired_.drain(); }

void MixBus::pull(std::span<float> out) {
  for (std::size_t start = 0; start < out.size(); start += block_frames * 2) {
    const std::span<float> block = out.subspan(start, std::min(block_frames * 2, out.size() - start));
    admit_waiting();
    mix_block(block);
  }
}

void MixBus::admit_waiting() {
  for (auto& slot : slots_) {
    if (slot) continue;
    auto next = incoming_.try_pop();
    if (!next) return;
    slot = std::move(*next);
  }
}

void MixBus::mix_block(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const std::span<float> scratch = std::span(scratch_).first(out.size());
  for (auto& slot : slots_) {
    if (!slot) continue;
    const std::size_t got = slot->read(scratch, retired_);
    for (std::size_t i = 0; i < got; ++i) out[i] += scratch[i];
    // An ended source that cannot be retired yet stays in its slot, read again (and
    // silent) until the bin has room.
    if (got < scratch.size()) playback::retire(retired_, slot);
  }
  for (float& sample : out) sample = device_sample(sample);
}

}  // namespace ostrel::tee
