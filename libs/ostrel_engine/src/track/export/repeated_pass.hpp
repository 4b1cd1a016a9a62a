#pragma once
// A looping layer's pass from its wrap frame to its end, played again and again
// after the layer has sounded once, to the bit as the first time. It is rendered
// anew for every repeat from a copy of the layer's stream taken at the wrap, so no
// more than a block of it is held; a pass no longer than `cached_frames` is
// rendered once and kept instead, since a very short loop would otherwise copy the
// stream for every few frames.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/track/player/render.hpp"

namespace ostrel::track::song_export::detail {

class RepeatedPass {
 public:
  using LayerStream = player::render::LayerStream;

  // The pass [wrap, end) of a layer of `end` frames; wrap < end.
  RepeatedPass(std::uint64_t wrap, std::uint64_t end, std::uint64_t cached_frames);

  // Where the layer's stream must stand when it is handed over: the block the wrap
  // lies in, since a stream moves a block at a time.
  std::uint64_t start_frame() const { return start_frame_; }
  bool has_start() const { return start_.has_value(); }
  // The stream standing at `start_frame()`, before it renders on.
  void set_start(LayerStream stream) { start_ = std::move(stream); }

  // Overwrites `out` with the repeats' frames from song frame `from` on, `from`
  // being at or past the layer's end; called for the frames in order. Throws
  // std::bad_alloc when memory runs out.
  void render(std::span<float> out, std::uint64_t from);

 private:
  // The layer's frame that sounds at song frame `frame`.
  std::uint64_t layer_frame(std::uint64_t frame) const { return wrap_ + (frame - end_) % (end_ - wrap_); }
  void render_cached(std::span<float> out, std::uint64_t from);
  void render_streamed(std::span<float> out, std::uint64_t from);

  std::uint64_t wrap_;
  std::uint64_t end_;
  std::uint64_t start_frame_;
  bool cached_;
  std::optional<LayerStream> start_;
  std::vector<float> pass_samples_;  // the pass from its wrap, when cached
  std::optional<LayerStream> playing_;
  std::array<float, 2 * LayerStream::block_frames> block_{};
  std::uint64_t block_start_ = 0;  // the layer's frame of the block's first
  std::uint64_t block_frames_ = 0;
};

}  // namespace ostrel::track::song_export::detail
