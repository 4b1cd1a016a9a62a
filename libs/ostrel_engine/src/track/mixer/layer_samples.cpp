#include "ostrel/track/mixer/layer_samples.hpp"

#include <algorithm>

namespace ostrel::track::mixer {

LayerSamples::LayerSamples(std::vector<float> samples)
    : whole_(std::move(samples)), data_(whole_.data()), size_(whole_.size()), open_(true) {
  published_chunks_.store(chunk_count(), std::memory_order_relaxed);
}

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
  chunks_ = std::make_unique<std::atomic<bool>[]>(chunk_count());
  open_.store(true, std::memory_order_release);
}

std::size_t LayerSamples::readable_until(std::size_t sample, std::size_t most_chunks) const {
  if (sample >= size_) return size_;
  if (complete()) return size_;
  std::size_t chunk = sample / chunk_samples;
  const std::size_t last = std::min(chunk_count(), chunk + most_chunks);
  if (!chunk_published(chunk)) return sample;
  while (chunk < last && chunk_published(chunk)) ++chunk;
  return std::min(chunk * chunk_samples, size_);
}

std::size_t LayerSamples::next_unpublished(std::size_t sample) const {
  for (std::size_t chunk = sample / chunk_samples; chunk < chunk_count(); ++chunk) {
    if (!chunk_published(chunk)) return chunk * chunk_samples;
  }
  return size_;
}

std::size_t LayerSamples::next_published(std::size_t sample) const {
  for (std::size_t chunk = sample / chunk_samples; chunk < chunk_count(); ++chunk) {
    if (chunk_published(chunk)) return chunk * chunk_samples;
  }
  return size_;
}

std::span<float> LayerSamples::room(std::size_t first, std::size_t count) {
  const std::size_t start = std::min(first, size_);
  return {data_ + start, std::min(count, size_ - start)};
}

void LayerSamples::publish(std::size_t first, std::size_t count) {
  // Nothing written publishes nothing, even at the end of a last chunk that is not whole.
  if (count == 0 || first >= size_) return;
  const std::size_t end = std::min(first + std::min(count, size_), size_);
  const std::size_t whole_end = end == size_ ? chunk_count() : end / chunk_samples;
  std::size_t newly = 0;
  for (std::size_t chunk = first / chunk_samples; chunk < whole_end; ++chunk) {
    if (!chunks_[chunk].exchange(true, std::memory_order_release)) ++newly;
  }
  published_chunks_.fetch_add(newly, std::memory_order_release);
}

}  // namespace ostrel::track::mixer
