/*
 * A ring of frames whose current slot holds the oldest, overwritten next; runs move on only
 * through advance.
 */
#include <algorithm>

#include "ostrel/track/player/effects.hpp"

namespace ostrel::track::player::effects {

DelayLine::DelayLine(std::size_t frames) : frames_(std::max<std::size_t>(frames, 1)) {}

void DelayLine::write_and_advance(StereoFrame frame) {
  frames_[position_] = frame;
  position_ = position_ + 1 == frames_.size() ? 0 : position_ + 1;
}

// Stops at the ring's end: with 5 slots, position 3 gives 2 at most.
std::span<StereoFrame> DelayLine::run(std::size_t count) {
  return std::span(frames_).subspan(position_, std::min(count, frames_.size() - position_));
}

void DelayLine::advance(std::size_t count) {
  // The remainder keeps the sum below twice the length, so one subtraction wraps it.
  position_ += count % frames_.size();
  if (position_ >= frames_.size()) position_ -= frames_.size();
}

}  // namespace ostrel::track::player::effects
