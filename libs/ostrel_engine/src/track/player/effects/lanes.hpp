#pragma once
// Two stereo frames side by side in one four-float vector, (left, right, left,
// right), so that a processor works on both channels of two frames with each
// instruction. The vectors are the compiler's own (SSE2 on x86-64, scalar code
// where a machine has none), so no instruction set is assumed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "ostrel/track/player/effects.hpp"

namespace ostrel::track::player::effects::detail {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));

inline constexpr std::size_t frames_per_lanes = 2;

inline Lanes splat(float value) { return Lanes{value, value, value, value}; }

// Frames `at` and `at + 1`.
inline Lanes load_lanes(const StereoFrame* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

inline void store_lanes(StereoFrame* at, Lanes lanes) { std::memcpy(static_cast<void*>(at), &lanes, sizeof lanes); }

inline Lanes select(LaneMask where, Lanes yes, Lanes no) {
  return reinterpret_cast<Lanes>((where & reinterpret_cast<LaneMask>(yes)) | (~where & reinterpret_cast<LaneMask>(no)));
}

inline Lanes absolute(Lanes lanes) {
  return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(lanes) & std::numeric_limits<std::int32_t>::max());
}

// Every sample that is not a finite number silenced: NaN fails the comparison.
inline Lanes finite_lanes(Lanes lanes) {
  return select(absolute(lanes) <= std::numeric_limits<float>::max(), lanes, Lanes{});
}

// No lane is NaN.
inline bool all_numbers(Lanes lanes) {
  const LaneMask numbers = lanes == lanes;
  std::uint64_t halves[2];
  std::memcpy(halves, &numbers, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// The second frame in both halves: (l1, r1, l1, r1).
inline Lanes second_frame(Lanes lanes) { return __builtin_shuffle(lanes, LaneMask{2, 3, 2, 3}); }

// The frame in both halves: (l, r, l, r).
inline Lanes frame_lanes(StereoFrame frame) { return Lanes{frame.left, frame.right, frame.left, frame.right}; }

}  // namespace ostrel::track::player::effects::detail
