/*
 * Splits the lanes into those to mix and those that can rest, and finds how many frames that split
 * holds for. Resting layers are not read frame by frame: catch_up later skips them all forward
 * together, by the count in rested_.
 */
#include "ostrel/track/mixer/lane_schedule.hpp"

#include <algorithm>

namespace ostrel::track::mixer {

LaneSchedule::LaneSchedule(std::size_t lanes) {
  sounding_.reserve(lanes);
  resting_.reserve(lanes);
}

bool LaneSchedule::plan(MixLanes lanes, bool waits_are_silence) {
  // Must come before resting_ is cleared, or the layers in it would stay behind.
  catch_up(lanes.layers);
  left_ = 0;
  resting_.clear();
  sounding_.clear();
  // The layer that blocked the last plan is asked first, which spares a scan of them all while it
  // still waits.
  if (!waits_are_silence && waiting_ && *waiting_ < lanes.layers.size() && lanes.layers[*waiting_].waits()) return false;
  waiting_.reset();
  std::uint64_t length = longest_stretch;
  bool all_done = true;
  bool all_done_past_end = true;
  for (std::size_t i = 0; i < lanes.layers.size(); ++i) {
    MixerLayer& layer = lanes.layers[i];
    if (layer.waits()) {
      if (!waits_are_silence) {
        waiting_ = i;
        sounding_.clear();
        resting_.clear();
        return false;
      }
      sounding_.push_back(i);
      // A stretch of one frame at most, so that the next frame plans again and notices when the
      // layer stops waiting.
      length = 1;
      all_done = all_done_past_end = false;
      continue;
    }
    length = std::min(length, layer.steady_frames());
    all_done = all_done && layer.is_exhausted();
    all_done_past_end = all_done_past_end && (layer.is_exhausted() || layer.loops());
    const bool rests = !layer.sounds() && lanes.slots[i].rests(lanes.shared, i);
    (rests ? resting_ : sounding_).push_back(i);
  }
  left_ = length;
  all_done_ = all_done;
  all_done_past_end_ = all_done_past_end;
  return true;
}

void LaneSchedule::catch_up(std::vector<MixerLayer>& layers) {
  if (rested_ == 0) return;
  for (const std::size_t i : resting_) layers[i].skip(rested_);
  rested_ = 0;
}

void LaneSchedule::forget() {
  left_ = 0;
  rested_ = 0;
  resting_.clear();
  sounding_.clear();
}

}  // namespace ostrel::track::mixer
