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

// GCC warns that eight-float vectors are passed differently with and without
// AVX; the wide kernels inline every helper they use, so none is ever passed.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace ostrel::track::player::effects::detail {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));

inline constexpr std::size_t frames_per_lanes = 2;

inline Lanes splat(float value) { return Lanes{value, value, value, value}; }

// Four frames in one eight-float vector, for the kernels that treat every sample
// alike. Where AVX2 is missing the compiler splits each of these into two of the
// four-float kind, so the same code serves both (see `OSTREL_WIDE_KERNEL`).
using WideLanes = float __attribute__((vector_size(32)));

// The integer vector a comparison of two `V`s gives.
template <class V>
using MaskOf = decltype(V{} < V{});

template <class V>
inline constexpr std::size_t frames_in = sizeof(V) / sizeof(StereoFrame);

// Frames `at` to `at + frames_in<V> - 1`.
template <class V = Lanes>
V load_lanes(const StereoFrame* at) {
  V lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

template <class V>
void store_lanes(StereoFrame* at, V lanes) {
  std::memcpy(static_cast<void*>(at), &lanes, sizeof lanes);
}

template <class V>
V select(MaskOf<V> where, V yes, V no) {
  using Mask = MaskOf<V>;
  return reinterpret_cast<V>((where & reinterpret_cast<Mask>(yes)) | (~where & reinterpret_cast<Mask>(no)));
}

template <class V>
V absolute(V lanes) {
  using Mask = MaskOf<V>;
  return reinterpret_cast<V>(reinterpret_cast<Mask>(lanes) & std::numeric_limits<std::int32_t>::max());
}

// Every sample that is not a finite number silenced: NaN fails the comparison.
template <class V>
V finite_lanes(V lanes) {
  return select(absolute(lanes) <= std::numeric_limits<float>::max(), lanes, V{});
}

// No lane is NaN.
template <class V>
bool all_numbers(V lanes) {
  const MaskOf<V> numbers = lanes == lanes;
  std::uint64_t parts[sizeof numbers / sizeof(std::uint64_t)];
  std::memcpy(parts, &numbers, sizeof parts);
  std::uint64_t all = ~std::uint64_t{0};
  for (const std::uint64_t part : parts) all &= part;
  return all == ~std::uint64_t{0};
}

// The second frame in both halves: (l1, r1, l1, r1).
inline Lanes second_frame(Lanes lanes) { return __builtin_shuffle(lanes, LaneMask{2, 3, 2, 3}); }

// The frame in both halves: (l, r, l, r).
inline Lanes frame_lanes(StereoFrame frame) { return Lanes{frame.left, frame.right, frame.left, frame.right}; }

// A kernel written on `WideLanes`, compiled twice and chosen once when the
// program loads: with AVX2 each vector is one instruction's worth, without it two.
// Everything it calls is inlined into it, so no vector crosses a call in the
// default build's convention. AVX2 brings no fused multiply-add, so both give
// the same numbers to the bit.
#define OSTREL_WIDE_KERNEL __attribute__((target_clones("avx2", "default"), flatten))

}  // namespace ostrel::track::player::effects::detail
