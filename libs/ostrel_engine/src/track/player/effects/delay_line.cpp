#include <algorithm>

#include "ostrel/track/player/effects.hpp"

namespace ostrel::track::player::effects {

DelayLine::DelayLine(std::size_t frames) : frames_(std::max<std::size_t>(frames, 1)) {}

void DelayLine::write_and_advance(StereoFrame frame) {
  frames_[position_] = frame;
  position_ = position_ + 1 == frames_.size() ? 0 : position_ + 1;
}

}  // namespace ostrel::track::player::effects
