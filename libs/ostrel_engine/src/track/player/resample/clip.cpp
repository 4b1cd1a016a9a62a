/*
 * Cuts a sample list down to the window a clip gives in seconds, as a view onto the caller's
 * samples without copying. Both ends are held within the list.
 */
#include <algorithm>

#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/resample.hpp"

namespace ostrel::track::player::resample {
namespace {

std::size_t frame_within(std::size_t length, float seconds) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(length, frame_of(seconds)));
}

}  // namespace

std::size_t clip_offset(std::size_t length, const std::optional<song::ClipWindow>& clip) {
  return clip ? frame_within(length, clip->start) : 0;
}

std::span<const float> clipped(std::span<const float> samples, const std::optional<song::ClipWindow>& clip) {
  const std::size_t start = clip_offset(samples.size(), clip);
  // An end before the start gives an empty range: start 500 and end 300 become [500, 500), where
  // the subtraction below would otherwise wrap.
  const std::size_t end =
      clip && clip->end ? std::max(start, frame_within(samples.size(), *clip->end)) : samples.size();
  return samples.subspan(start, end - start);
}

}  // namespace ostrel::track::player::resample
