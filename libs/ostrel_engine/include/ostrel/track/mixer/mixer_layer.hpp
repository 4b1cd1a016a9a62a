#pragma once
// One layer of a song as the live mixer reads it: interleaved stereo at 44100 Hz,
// played once or wrapping to a loop start when it runs out. Its samples may be
// streamed: the layer then waits at any frame its lane has not brought yet, and
// before its length is known it waits at its start frame, placed there once the
// length comes.

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ostrel/track/mixer/glide.hpp"
#include "ostrel/track/mixer/layer_samples.hpp"

namespace ostrel::track::mixer {

class MixerLayer {
 public:
  // The cursor starts at the start frame; a looping layer started past its end
  // begins where its loop would be by then.
  MixerLayer(std::vector<float> samples, std::optional<std::uint64_t> loop_start_frame, std::uint64_t start_frame);
  MixerLayer(std::shared_ptr<LayerSamples> samples, std::optional<std::uint64_t> loop_start_frame,
             std::uint64_t start_frame);

  // The next frame; none (silence) once a layer that plays once has run out, and
  // silence where a streamed layer has not brought the frame. Samples that are not
  // finite come out as 0.
  std::optional<StereoFrame> take_frame() {
    if (at_end()) {
      if (!loops()) return std::nullopt;
      cursor_ = *loop_start_;
    }
    const std::uint64_t frame = cursor_ / 2;
    cursor_ += 2;
    if (!run_.holds(frame) && !find_run(frame)) return StereoFrame{};
    if (run_.samples == nullptr) return StereoFrame{};
    const float* samples = run_.samples + 2 * (frame - run_.first);
    return StereoFrame{finite_or_zero(samples[0]), finite_or_zero(samples[1])};
  }
  // Whether the next frame has not come yet. A looping layer at its end wraps here,
  // so that the frame it wraps to is the one asked about.
  bool waits() {
    if (!placed_) {
      if (!samples_->is_open()) return true;
      place();
    }
    if (at_end()) {
      if (!loops()) return false;
      cursor_ = *loop_start_;
    }
    const std::uint64_t frame = cursor_ / 2;
    return !run_.holds(frame) && !find_run(frame);
  }
  void seek_to_frame(std::uint64_t frame);

  // Once `waits` has said no: the frames from the cursor on that come from the run
  // it is in, before the layer ends or wraps; as many as there may be for a layer
  // that has run out.
  std::uint64_t steady_frames() const {
    if (is_exhausted()) return std::numeric_limits<std::uint64_t>::max();
    return std::min((size_ - cursor_) / 2, run_.first + run_.count - cursor_ / 2);
  }
  // Once `waits` has said no: whether those frames have samples (else they are
  // silence).
  bool sounds() const { return run_.samples != nullptr && !is_exhausted(); }
  // Moves past frames of silence without reading them: at most `steady_frames`.
  void skip(std::uint64_t frames) {
    if (!is_exhausted()) cursor_ += 2 * frames;
  }

  // Whether running out wraps to the loop start.
  bool loops() const { return loop_start_ && *loop_start_ + 1 < size_; }
  // Whether the layer has nothing more to give; a looping layer never has.
  bool is_exhausted() const { return at_end() && !loops(); }
  // Whether the cursor has reached the end of the samples; never before the length
  // is known.
  bool at_end() const { return placed_ && cursor_ + 1 >= size_; }

  std::uint64_t cursor() const { return cursor_; }
  std::optional<std::uint64_t> loop_start() const { return loop_start_; }
  std::size_t sample_count() const { return size_; }

 private:
  static float finite_or_zero(float sample) { return std::isfinite(sample) ? sample : 0.0f; }
  // Takes the length of samples that are open, its loop and the frame it was put at.
  void place();
  // The run that holds the frame, kept for the frames after it; false when it has
  // not come.
  bool find_run(std::uint64_t frame);

  std::shared_ptr<LayerSamples> samples_;
  std::uint64_t size_ = 0;
  // The run the cursor was last in, so that a frame inside it reads no atomic.
  SampleRun run_;
  std::optional<std::uint64_t> loop_start_;
  std::uint64_t cursor_ = 0;
  // Until the length is known: the loop start and the frame to be placed at.
  bool placed_ = false;
  std::optional<std::uint64_t> loop_start_frame_;
  std::uint64_t frame_ = 0;
};

}  // namespace ostrel::track::mixer
