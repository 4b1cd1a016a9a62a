#pragma once
// The samples of one layer as the live mixer reads them: either rendered whole, or
// being rendered on another thread while the mixer plays the parts already there. A
// layer being rendered may not even be opened yet: its length is known only once the
// render's thread has opened it, and until then the mixer reads nothing of it. The
// samples are published in chunks, in any order (the part playback needs first is
// rendered first, wherever it lies): the renderer writes a chunk that is not
// published and then publishes it, and never writes it again; the mixer reads only
// chunks that are published, so neither side ever waits for the other.

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace ostrel::track::mixer {

class LayerSamples {
 public:
  // 256 stereo frames: the renderer's block.
  static constexpr std::size_t chunk_samples = 512;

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
  bool complete() const {
    return is_open() && published_chunks_.load(std::memory_order_acquire) == chunk_count();
  }

  // Mixer side: the end of the published samples that run on from `sample`, looking
  // at no more than `most_chunks` chunks, so that a call takes a bounded time; the
  // sample itself when its chunk is not published.
  std::size_t readable_until(std::size_t sample, std::size_t most_chunks = 64) const;

  // Renderer side: the first sample of the first chunk not published, and of the
  // first one published, from the chunk holding `sample` on; the size when there
  // is none.
  std::size_t next_unpublished(std::size_t sample) const;
  std::size_t next_published(std::size_t sample) const;

  // Renderer side, once: room for that many samples, none published. The memory is
  // not touched here: its pages are first touched by the thread that renders into
  // them. Throws std::bad_alloc when memory runs out.
  void open(std::size_t count);
  // Renderer side: room for `count` samples from `first`, a chunk's first sample,
  // to be written before they are published (held within the size).
  std::span<float> room(std::size_t first, std::size_t count);
  // Publishes the chunks of the `count` samples from `first` (a chunk's first
  // sample): those wholly inside them, and the last chunk when they reach the end.
  void publish(std::size_t first, std::size_t count);

 private:
  LayerSamples() = default;
  std::size_t chunk_count() const { return (size_ + chunk_samples - 1) / chunk_samples; }
  bool chunk_published(std::size_t chunk) const { return chunks_[chunk].load(std::memory_order_acquire); }

  std::vector<float> whole_;
  std::unique_ptr<float[]> storage_;
  std::unique_ptr<std::atomic<bool>[]> chunks_;
  float* data_ = nullptr;
  std::size_t size_ = 0;
  std::atomic<bool> open_{false};
  std::atomic<std::size_t> published_chunks_{0};
};

}  // namespace ostrel::track::mixer
