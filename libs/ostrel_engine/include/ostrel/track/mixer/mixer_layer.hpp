#pragma once
// One pre-rendered layer of a song as the live mixer reads it: interleaved stereo at
// 44100 Hz, played once or wrapping to a loop start when it runs out.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "ostrel/track/mixer/glide.hpp"

namespace ostrel::track::mixer {

class MixerLayer {
 public:
  // The cursor starts at the start frame; a looping layer started past its end
  // begins where its loop would be by then.
  MixerLayer(std::vector<float> samples, std::optional<std::uint64_t> loop_start_frame, std::uint64_t start_frame);

  // The next frame; none (silence) once a layer that plays once has run out. Samples
  // that are not finite come out as 0.
  std::optional<StereoFrame> take_frame() {
    if (at_end()) {
      if (!loops()) return std::nullopt;
      cursor_ = *loop_start_;
    }
    const StereoFrame frame{finite_or_zero(samples_[cursor_]), finite_or_zero(samples_[cursor_ + 1])};
    cursor_ += 2;
    return frame;
  }
  void seek_to_frame(std::uint64_t frame);

  // Whether running out wraps to the loop start.
  bool loops() const { return loop_start_ && *loop_start_ + 1 < samples_.size(); }
  // Whether the layer has nothing more to give; a looping layer never has.
  bool is_exhausted() const { return at_end() && !loops(); }
  // Whether the cursor has reached the end of the samples.
  bool at_end() const { return cursor_ + 1 >= samples_.size(); }

  std::uint64_t cursor() const { return cursor_; }
  std::optional<std::uint64_t> loop_start() const { return loop_start_; }
  std::size_t sample_count() const { return samples_.size(); }

 private:
  static float finite_or_zero(float sample) { return std::isfinite(sample) ? sample : 0.0f; }

  std::vector<float> samples_;
  std::optional<std::uint64_t> loop_start_;
  std::uint64_t cursor_ = 0;
};

}  // namespace ostrel::track::mixer
