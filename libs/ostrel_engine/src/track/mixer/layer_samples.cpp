#include "ostrel/track/mixer/layer_samples.hpp"

#include <algorithm>

namespace ostrel::track::mixer {

LayerSamples::LayerSamples(std::vector<float> samples)
    : whole_(std::move(samples)), data_(whole_.data()), size_(whole_.size()), published_(size_) {}

LayerSamples::LayerSamples(std::unique_ptr<float[]> storage, std::size_t count)
    : storage_(std::move(storage)), data_(storage_.get()), size_(count) {}

std::shared_ptr<LayerSamples> LayerSamples::to_be_rendered(std::size_t count) {
  // Default-initialised, so a large block stays untouched until it is rendered into.
  std::unique_ptr<float[]> storage(new float[count]);
  return std::shared_ptr<LayerSamples>(new LayerSamples(std::move(storage), count));
}

void LayerSamples::publish(std::size_t count) {
  const std::size_t before = published_.load(std::memory_order_relaxed);
  published_.store(std::min(before + count, size_), std::memory_order_release);
}

}  // namespace ostrel::track::mixer
