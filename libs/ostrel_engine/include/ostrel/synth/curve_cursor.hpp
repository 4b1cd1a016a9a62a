#pragma once
// A note curve read at positions that never go back, as a voice reads it sample
// after sample: the segment in use is found by stepping forward from the last one,
// not by searching from the first point each time.

#include <cstddef>
#include <span>

#include "ostrel/song/curve.hpp"
#include "ostrel/synth/repeated_curve.hpp"

namespace ostrel::synth {

// Gives what `sample_repeated` gives, for positions in ascending order. It holds no
// points; every call names the same curve.
class CurveCursor {
 public:
  using Points = std::span<const song::WavePoint>;

  float at(const RepeatedCurve& curve, double x);
  // Whether the curve has one value at every position from `from` to `to`; both
  // must be at or past the last position read.
  bool is_flat_over(const RepeatedCurve& curve, double from, double to) const;

 private:
  float at_once(Points points, float x);
  bool is_flat_once(Points points, float from, float to) const;
  // The first point after the first one whose x lies beyond `x`, or the count.
  std::size_t closing_point(Points points, float x) const;

  // Every point before this one (but the first) lies at or before a position read.
  std::size_t next_ = 1;
};

}  // namespace ostrel::synth
