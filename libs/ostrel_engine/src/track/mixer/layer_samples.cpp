/*
 * Holds a layer's interleaved stereo samples, either whole in one vector or as a ring of runs
 * passed from a pushing side to a reading side without locks. The head and tail counts only grow
 * and are taken modulo lane_runs to find a slot: push moves the head, run_holding moves the tail,
 * and take_back_until gives back the buffers of runs that are done with.
 */
#include "ostrel/track/mixer/layer_samples.hpp"

namespace ostrel::track::mixer {

LayerSamples::LayerSamples(std::vector<float> samples)
    : whole_(std::move(samples)), size_(whole_.size()), open_(true) {}

std::shared_ptr<LayerSamples> LayerSamples::streamed(GiveBack give_back) {
  auto lane = std::shared_ptr<LayerSamples>(new LayerSamples());
  lane->streamed_ = true;
  lane->runs_ = std::make_unique<SampleRun[]>(lane_runs);
  lane->give_back_ = std::move(give_back);
  return lane;
}

// Whoever lets go last, nothing reads the lane any more.
LayerSamples::~LayerSamples() {
  if (streamed_) take_back_until(head_.load(std::memory_order_acquire));
}

void LayerSamples::take_back_until(std::uint64_t run) {
  for (; taken_back_ < run; ++taken_back_) {
    const float* samples = runs_[taken_back_ % lane_runs].samples;
    if (samples != nullptr && give_back_) give_back_(samples);
  }
}

std::optional<SampleRun> LayerSamples::run_holding(std::uint64_t frame) {
  if (!streamed_) {
    if (!is_open() || frame >= size_ / 2) return std::nullopt;
    return SampleRun{whole_.data(), 0, size_ / 2};
  }
  // Only this side moves the tail.
  std::uint64_t tail = tail_.load(std::memory_order_relaxed);
  const std::uint64_t head = head_.load(std::memory_order_acquire);
  // Runs that do not hold the frame are dropped for good, so asking for a frame outside all of
  // them empties the ring.
  for (; tail < head; ++tail) {
    const SampleRun& run = runs_[tail % lane_runs];
    if (run.holds(frame)) break;
  }
  tail_.store(tail, std::memory_order_release);
  if (tail == head) return std::nullopt;
  return runs_[tail % lane_runs];
}

void LayerSamples::open(std::uint64_t frames) {
  size_ = static_cast<std::size_t>(2 * frames);
  open_.store(true, std::memory_order_release);
}

std::size_t LayerSamples::room() const { return lane_runs - held(); }

bool LayerSamples::push(SampleRun run) {
  if (room() == 0) return false;
  const std::uint64_t head = head_.load(std::memory_order_relaxed);
  // The run is stored before the head's release, so a reader that acquires the new head sees it
  // complete.
  runs_[head % lane_runs] = run;
  head_.store(head + 1, std::memory_order_release);
  return true;
}

}  // namespace ostrel::track::mixer
