/*
 * Holds the layer and master settings, meter levels, playback position and plan that the two sides
 * of a mix exchange through atomics. Volumes and pans are cleaned as they are stored, so readers
 * need no checks of their own. The loop override fits in one packed word, while the plan spans
 * several cells and is guarded by a sequence number: publish_plan() makes it odd, writes the cells
 * and makes it even again, and plan() retries until its reads fall between two equal even values.
 */
#include "ostrel/track/mixer/shared.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel::track::mixer {

namespace {

float at_or_zero(std::span<const float> values, std::size_t index) {
  return index < values.size() ? values[index] : 0.0f;
}

float finite_setting_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

// The volumes decide the number of layers. A pan or cutoff missing from a shorter span counts as
// 0, and surplus ones are ignored.
std::shared_ptr<SharedMix> SharedMix::create(std::span<const float> volumes, std::span<const float> pans,
                                             std::span<const float> cutoffs, float master_volume) {
  auto mix = std::make_shared<SharedMix>(volumes.size());
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    mix->set_layer_volume(i, volumes[i]);
    mix->set_layer_pan(i, at_or_zero(pans, i));
    // Stored directly: the cutoff setter only changes a layer that has a lowpass.
    mix->layers_[i].cutoff.store(std::isnan(at_or_zero(cutoffs, i)) ? 0.0f : std::max(at_or_zero(cutoffs, i), 0.0f));
  }
  mix->set_master_volume(master_volume);
  return mix;
}

SharedMix::SharedMix(std::size_t layer_count) : layers_(layer_count) {}

void SharedMix::set_layer_volume(std::size_t index, float volume) {
  if (index < layers_.size()) layers_[index].volume.store(finite_setting_or(volume, 1.0f));
}

void SharedMix::set_layer_pan(std::size_t index, float pan) {
  if (index < layers_.size()) layers_[index].pan.store(std::clamp(std::isnan(pan) ? 0.0f : pan, -1.0f, 1.0f));
}

void SharedMix::set_layer_cutoff(std::size_t index, float hz) {
  if (index >= layers_.size() || std::isnan(hz)) return;
  auto& cutoff = layers_[index].cutoff;
  // A stored 0 marks a layer without a lowpass, so once 0 or less has been set here, later calls
  // leave the layer as it is.
  if (cutoff.load() > 0.0f) cutoff.store(std::max(hz, 0.0f));
}

Levels SharedMix::layer_levels(std::size_t index) const {
  return index < layers_.size() ? layers_[index].meter.levels() : Levels{};
}

Levels SharedMix::master_levels() const { return master_meter_.levels(); }

void SharedMix::set_master_volume(float volume) { master_volume_.store(finite_setting_or(volume, 1.0f)); }

std::uint64_t SharedMix::position_frames() const { return position_.load(std::memory_order_relaxed); }

playback::Duration SharedMix::position() const {
  return playback::duration_of_seconds(static_cast<double>(position_frames()) / mix_rate);
}

void SharedMix::set_expects_follower(bool expects) { expects_follower_.store(expects, std::memory_order_relaxed); }

void SharedMix::set_loop_override(std::optional<LoopRegion> region) {
  loop_override_.store(pack(region), std::memory_order_relaxed);
}

// The start takes the high 32 bits and the end the low 32, each capped at 2^32 - 1. A region from
// 1 to 3 packs to 0x100000003. Since a kept region ends after its start, its word is never 0,
// which leaves 0 free to mean no region.
std::uint64_t SharedMix::pack(std::optional<LoopRegion> region) {
  if (!region) return 0;
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  const std::uint64_t start = std::min(region->start, most);
  const std::uint64_t end = std::min(region->end, most);
  return end > start ? (start << 32) | end : 0;
}

std::optional<LoopRegion> SharedMix::unpack(std::uint64_t packed) {
  if (packed == 0) return std::nullopt;
  return LoopRegion{packed >> 32, packed & std::numeric_limits<std::uint32_t>::max()};
}

// A seqlock built without fences, which ThreadSanitizer cannot follow: the cells are
// read with acquire, so the second read of the sequence cannot come before them, and
// written with release, so none of them can be seen before the odd step.
MixPlan SharedMix::plan() const {
  for (;;) {
    const std::uint64_t before = plan_sequence_.load(std::memory_order_acquire);
    MixPlan plan;
    plan.played = plan_played_.load(std::memory_order_acquire);
    plan.position = plan_position_.load(std::memory_order_acquire);
    const LoopRegion region{plan_region_start_.load(std::memory_order_acquire),
                            plan_region_end_.load(std::memory_order_acquire)};
    // An odd number means a write was under way, and a changed one that a write came in between.
    // Either way the cells may belong to two different plans, so they are read again.
    if (before % 2 != 0 || plan_sequence_.load(std::memory_order_relaxed) != before) continue;
    // Each publish adds 2, so a sequence of 6 is epoch 3.
    plan.epoch = before / 2;
    if (region.end > region.start) plan.region = region;
    return plan;
  }
}

// Needs one writer at a time: the sequence is loaded and stored in separate steps, so overlapping
// calls could make it even while cells are still changing.
void SharedMix::publish_plan(std::uint64_t played, std::uint64_t position, std::optional<LoopRegion> region) {
  const std::uint64_t sequence = plan_sequence_.load(std::memory_order_relaxed);
  plan_sequence_.store(sequence + 1, std::memory_order_relaxed);
  plan_played_.store(played, std::memory_order_release);
  plan_position_.store(position, std::memory_order_release);
  // No region is written as 0 to 0, which plan() turns back into none because the end is not above
  // the start.
  plan_region_start_.store(region ? region->start : 0, std::memory_order_release);
  plan_region_end_.store(region ? region->end : 0, std::memory_order_release);
  plan_sequence_.store(sequence + 2, std::memory_order_release);
}

void SharedMix::publish_layer(std::size_t index, Levels levels) {
  if (index < layers_.size()) layers_[index].meter.publish(levels);
}

void SharedMix::publish_master(Levels levels) { master_meter_.publish(levels); }

}  // namespace ostrel::track::mixer
