#include "ostrel/track/mixer/layer_samples.hpp"

#include <algorithm>

namespace ostrel::track::mixer {

LayerSamples::LayerSamples(std::vector<float> samples)
    : whole_(std::move(samples)), data_(whole_.data()), size_(whole_.size()), open_(true), published_(size_) {}

std::shared_ptr<LayerSamples> LayerSamples::to_be_opened() { return std::shared_ptr<LayerSamples>(new LayerSamples()); }

std::shared_ptr<LayerSamples> LayerSamples::to_be_rendered(std::size_t count) {
  auto samples = to_be_opened();
  samples->open(count);
  return samples;
}

void LayerSamples::open(std::size_t count) {
  // Default-initialised, so a large block stays untouched until it is rendered into.
  storage_.reset(new float[count]);
  data_ = storage_.get();
  size_ = count;
  open_.store(true, std::memory_order_release);
}

void LayerSamples::publish(std::size_t count) {
  const std::size_t before = published_.load(std::memory_order_relaxed);
  published_.store(std::min(before + count, size_), std::memory_order_release);
}

}  // namespace ostrel::track::mixer
