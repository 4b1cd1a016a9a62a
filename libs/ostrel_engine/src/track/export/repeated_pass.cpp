/*
 * Fills a looping layer's output past its first end by mapping song frames back into the pass,
 * taken either from samples kept after one rendering or from a fork of the stream read block by
 * block. The start stream must be set before the first render.
 */
#include "repeated_pass.hpp"

#include <algorithm>

namespace ostrel::track::song_export::detail {

RepeatedPass::RepeatedPass(std::uint64_t wrap, std::uint64_t end, std::uint64_t cached_frames)
    : wrap_(wrap),
      end_(end),
      start_frame_(wrap / LayerStream::block_frames * LayerStream::block_frames),
      cached_(end - wrap <= cached_frames) {}

void RepeatedPass::render(std::span<float> out, std::uint64_t from) {
  if (cached_) {
    render_cached(out, from);
  } else {
    render_streamed(out, from);
  }
}

void RepeatedPass::render_cached(std::span<float> out, std::uint64_t from) {
  // Using the stream up here makes later calls skip the rendering.
  if (start_) {
    // The pass rendered once, from the block the wrap lies in, and kept from the wrap.
    std::vector<float> rendered(2 * static_cast<std::size_t>(end_ - start_frame_));
    start_->render_next(rendered);
    start_.reset();
    pass_samples_.assign(rendered.begin() + static_cast<std::ptrdiff_t>(2 * (wrap_ - start_frame_)), rendered.end());
  }
  const std::size_t period = pass_samples_.size();
  // With wrap 100 and end 400, song frame 750 is layer frame 150, so k starts at 100, counting
  // both channels.
  std::size_t k = 2 * static_cast<std::size_t>(layer_frame(from) - wrap_);
  for (float& sample : out) {
    sample = pass_samples_[k];
    if (++k == period) k = 0;
  }
}

void RepeatedPass::render_streamed(std::span<float> out, std::uint64_t from) {
  for (std::size_t done = 0; done < out.size();) {
    const std::uint64_t frame = layer_frame(from + done / 2);
    // The mapped frame falls below the held block when the pass wraps; a wrap that lands in that
    // same block reuses it without a fork.
    if (!playing_ || frame < block_start_) {
      // A new pass: from the block the wrap lies in, on a copy of the stream there.
      playing_ = start_->fork();
      block_start_ = start_frame_;
      block_frames_ = 0;
    }
    while (frame >= block_start_ + block_frames_) {
      block_start_ += block_frames_;
      block_frames_ = playing_->render_next(block_);
    }
    const std::size_t at = 2 * static_cast<std::size_t>(frame - block_start_);
    // Stops at the block's end, so the next frame is mapped afresh and may wrap.
    const std::size_t count = std::min(out.size() - done, 2 * static_cast<std::size_t>(block_frames_) - at);
    std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin() + static_cast<std::ptrdiff_t>(done));
    done += count;
  }
}

}  // namespace ostrel::track::song_export::detail
