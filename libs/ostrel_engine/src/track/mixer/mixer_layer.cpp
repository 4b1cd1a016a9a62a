/*
 * Keeps a play cursor over interleaved stereo samples that may not be open yet when the layer is
 * made. Until place() runs, a seek only records its frame; place() then fixes the size and loop
 * start and repeats that seek to set the cursor.
 */
#include "ostrel/track/mixer/mixer_layer.hpp"

#include <algorithm>
#include <limits>

namespace ostrel::track::mixer {

namespace {

// The sample index of a frame, saturated.
std::uint64_t sample_index(std::uint64_t frame) {
  constexpr std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
  return frame > last / 2 ? last : frame * 2;
}

}  // namespace

MixerLayer::MixerLayer(std::vector<float> samples, std::optional<std::uint64_t> loop_start_frame,
                       std::uint64_t start_frame)
    : MixerLayer(std::make_shared<LayerSamples>(std::move(samples)), loop_start_frame, start_frame) {}

MixerLayer::MixerLayer(std::shared_ptr<LayerSamples> samples, std::optional<std::uint64_t> loop_start_frame,
                       std::uint64_t start_frame)
    : samples_(std::move(samples)), loop_start_frame_(loop_start_frame), frame_(start_frame) {
  if (samples_->is_open()) place();
}

void MixerLayer::place() {
  size_ = samples_->size();
  if (loop_start_frame_) loop_start_ = std::min<std::uint64_t>(sample_index(*loop_start_frame_), size_);
  placed_ = true;
  seek_to_frame(frame_);
}

void MixerLayer::seek_to_frame(std::uint64_t frame) {
  if (!placed_) {
    frame_ = frame;
    return;
  }
  const std::uint64_t count = size_;
  std::uint64_t index = sample_index(frame);
  // Past the end the index wraps into the loop: with 10 samples and a loop start of 4, frame 7 is
  // index 14 and lands on 4 + 4 % 6 = 8. A loop start at the very end would make the modulus zero,
  // so it is left out and the cursor stops at the end.
  if (loop_start_ && index >= count && *loop_start_ < count) {
    index = *loop_start_ + (index - count) % (count - *loop_start_);
  }
  cursor_ = std::min(index, count);
}

bool MixerLayer::find_run(std::uint64_t frame) {
  const std::optional<SampleRun> run = samples_->run_holding(frame);
  run_ = run.value_or(SampleRun{});
  return run.has_value();
}

}  // namespace ostrel::track::mixer
