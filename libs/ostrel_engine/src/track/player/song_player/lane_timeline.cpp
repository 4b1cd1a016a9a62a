#include "lane_timeline.hpp"

#include <algorithm>

namespace ostrel::track::player::song_player {

LaneTimeline::LaneTimeline(std::uint64_t frames, std::optional<std::uint64_t> loop_start) : frames_(frames) {
  // As the mixer layer: a loop start at or past the end is no loop.
  if (loop_start && *loop_start < frames) loop_start_ = loop_start;
}

void LaneTimeline::follow(const mixer::MixPlan& plan) {
  epoch_ = plan.epoch;
  region_ = plan.region;
  mix_frame_ = plan.position;
  played_ = plan.played;
}

std::optional<std::uint64_t> LaneTimeline::layer_frame(std::uint64_t mix_frame) const {
  if (mix_frame < frames_) return mix_frame;
  if (!loop_start_) return std::nullopt;
  return *loop_start_ + (mix_frame - frames_) % (frames_ - *loop_start_);
}

std::optional<LaneTimeline::Stretch> LaneTimeline::next_stretch() {
  // The mixer wraps a frame at or past the region's end before it mixes it.
  if (region_ && mix_frame_ >= region_->end) mix_frame_ = region_->start;
  std::optional<std::uint64_t> first = layer_frame(mix_frame_);
  // A layer that runs out inside the region stays silent until the region wraps,
  // and sounds again from there when the region starts within it.
  if (!first && region_ && mix_frame_ < region_->end && layer_frame(region_->start)) {
    played_ += region_->end - mix_frame_;
    mix_frame_ = region_->start;
    first = layer_frame(mix_frame_);
  }
  if (!first) return std::nullopt;
  std::uint64_t count = frames_ - *first;
  if (region_) count = std::min(count, region_->end - mix_frame_);
  return Stretch{*first, count};
}

void LaneTimeline::advance(std::uint64_t count) {
  mix_frame_ += count;
  played_ += count;
}

}  // namespace ostrel::track::player::song_player
