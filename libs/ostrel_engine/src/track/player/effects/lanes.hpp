#pragma once
// Two stereo frames side by side in one four-float vector, (left, right, left,
// right), so that a processor works on both channels of two frames with each
// instruction. The vectors are the compiler's own (SSE2 on x86-64, scalar code
// where a machine has none), so no instruction set is assumed.

#include <atomic>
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
// alike, on machines with AVX2 (see `on_widest_lanes`).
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

// Whether this machine runs AVX2, asked once when the program starts.
inline const bool has_avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
// Whether the kernels use it; a relaxed atomic read, so the audio thread never waits.
inline std::atomic<bool> wide_kernels{has_avx2};

template <class Kernel>
[[gnu::target("avx2"), gnu::flatten]] auto run_with_avx2(Kernel kernel) {
  return kernel.template operator()<WideLanes>();
}

// `kernel`, a lambda taking a vector type, run on four frames per vector where
// AVX2 is there and on two elsewhere. The AVX2 build inlines everything into
// one function, so no eight-float vector crosses a call in the other build's
// convention. AVX2 brings no fused multiply-add, so both give the same numbers to
// the bit.
template <class Kernel>
auto on_widest_lanes(Kernel kernel) {
  return wide_kernels.load(std::memory_order_relaxed) ? run_with_avx2(kernel) : kernel.template operator()<Lanes>();
}

}  // namespace ostrel::track::player::effects::detail
