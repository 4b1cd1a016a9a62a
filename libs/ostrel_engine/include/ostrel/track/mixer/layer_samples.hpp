#pragma once
// The samples of one layer as the live mixer reads them: either rendered whole, or
// being rendered from the layer's start on another thread while the mixer plays the
// part already there. A layer being rendered may not even be opened yet: its length
// is known only once the render's thread has opened it, and until then the mixer
// reads nothing of it. The renderer writes past what it has published and then
// publishes it; the mixer reads only what has been published, so neither side ever
// waits for the other.

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace ostrel::track::mixer {

class LayerSamples {
 public:
  // Samples rendered whole, all published.
  explicit LayerSamples(std::vector<float> samples);
  // Samples of a layer not opened yet: no length, nothing to read.
  static std::shared_ptr<LayerSamples> to_be_opened();
  // Room for that many samples, none published. Throws std::bad_alloc when memory
  // runs out.
  static std::shared_ptr<LayerSamples> to_be_rendered(std::size_t count);

  LayerSamples(const LayerSamples&) = delete;
  LayerSamples& operator=(const LayerSamples&) = delete;

  // Whether the length is known; size and data may be read only once it is.
  bool is_open() const { return open_.load(std::memory_order_acquire); }
  std::size_t size() const { return size_; }
  const float* data() const { return data_; }
  // The samples from the start that may be read.
  std::size_t published() const { return published_.load(std::memory_order_acquire); }
  bool complete() const { return is_open() && published() == size_; }

  // Renderer side, once: room for that many samples, none published. The memory is
  // not touched here: its pages are first touched by the thread that renders into
  // them. Throws std::bad_alloc when memory runs out.
  void open(std::size_t count);
  // Renderer side: the samples not yet published, and publishing the first `count`
  // of them (held within the size).
  std::span<float> unpublished() {
    const std::size_t done = published_.load(std::memory_order_relaxed);
    return {data_ + done, size_ - done};
  }
  void publish(std::size_t count);

 private:
  LayerSamples() = default;

  std::vector<float> whole_;
  std::unique_ptr<float[]> storage_;
  float* data_ = nullptr;
  std::size_t size_ = 0;
  std::atomic<bool> open_{false};
  std::atomic<std::size_t> published_{0};
};

}  // namespace ostrel::track::mixer
