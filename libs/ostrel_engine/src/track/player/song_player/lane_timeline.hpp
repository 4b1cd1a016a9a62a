#pragma once
// The frames of one layer in the order a mixer plays them, from the mixer's last
// plan on: the mixer's frames one after another, wrapping at its loop region, each
// the layer's own frame, or its loop's once a looping layer has run out. The render
// follows it to hand the mixer each frame before it is played.

#include <cstdint>
#include <optional>

#include "ostrel/track/mixer/shared.hpp"

namespace ostrel::track::player::song_player {

class LaneTimeline {
 public:
  // Frames of the layer the mixer plays without a jump.
  struct Stretch {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
  };

  // As the mixer layer takes the layer: `frames` long, wrapping to the loop start
  // when it has one.
  LaneTimeline(std::uint64_t frames, std::optional<std::uint64_t> loop_start);

  // Starts from the plan's position.
  void follow(const mixer::MixPlan& plan);
  std::uint64_t epoch() const { return epoch_; }
  // The mixer's count of frames played at which the next frame sounds.
  std::uint64_t played() const { return played_; }

  // The stretch from the next frame on; none past the end of a layer that plays once
  // and that no loop region brings back.
  std::optional<Stretch> next_stretch();
  // The next `count` frames have been handed to the mixer (no more than a stretch).
  void advance(std::uint64_t count);

 private:
  // The layer's frame at a mixer frame.
  std::optional<std::uint64_t> layer_frame(std::uint64_t mix_frame) const;

  std::uint64_t frames_;
  std::optional<std::uint64_t> loop_start_;
  std::optional<mixer::LoopRegion> region_;
  std::uint64_t epoch_ = UINT64_MAX;
  std::uint64_t mix_frame_ = 0;
  std::uint64_t played_ = 0;
};

}  // namespace ostrel::track::player::song_player
