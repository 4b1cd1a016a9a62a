#include "ostrel/tee.hpp"

#include <algorithm>
#include <cmath>

#include "ostrel/track/player/render.hpp"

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

// The sum of the sounds on their own as it joins the mixes: rounded off as a song
// mix is; a sum that is not finite is silence, as at the device.
float clipped_sounds(float sum) { return std::isfinite(sum) ? track::player::render::soft_clip(sum) : 0.0f; }

}  // namespace

MixBus::MixBus()
    : incoming_(max_sources), slots_(max_sources), scratch_(block_frames * 2), sounds_(block_frames * 2) {}

bool MixBus::add(std::unique_ptr<playback::Source> source) { return admit({std::move(source), Stage::Clipped}); }

bool MixBus::admit(Entry entry) {
  if (!entry.source) return false;
  return incoming_.try_push(std::move(entry));
}

std::optional<playback::Sink> MixBus::create_sink() {
  auto [sink, source] = playback::make_sink();
  if (!admit({std::move(source), Stage::Mastered})) return std::nullopt;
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
  for (Entry& slot : slots_) {
    if (slot.source) continue;
    auto next = incoming_.try_pop();
    if (!next) return;
    slot = std::move(*next);
  }
}

void MixBus::mix_block(std::span<float> out) {
  const std::span<float> sounds = std::span(sounds_).first(out.size());
  std::fill(out.begin(), out.end(), 0.0f);
  std::fill(sounds.begin(), sounds.end(), 0.0f);
  const std::span<float> scratch = std::span(scratch_).first(out.size());
  for (Entry& slot : slots_) {
    if (!slot.source) continue;
    const std::size_t got = slot.source->read(scratch, retired_);
    const std::span<float> sum = slot.stage == Stage::Clipped ? sounds : out;
    for (std::size_t i = 0; i < got; ++i) sum[i] += scratch[i];
    // An ended source that cannot be retired yet stays in its slot, read again (and
    // silent) until the bin has room.
    if (got < scratch.size()) playback::retire(retired_, slot.source);
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = device_sample(out[i] + clipped_sounds(sounds[i]));
}

}  // namespace ostrel::tee
