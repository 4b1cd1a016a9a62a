#pragma once
// A note curve played a number of times one after another within the note, as a
// note's `repeat` asks. It is read where it is asked and never laid out copy after
// copy, so a count of billions costs no more than one copy.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ostrel/song/curve.hpp"

namespace ostrel::synth {

struct RepeatedCurve {
  RepeatedCurve(std::vector<song::WavePoint> curve, std::uint32_t count = 1)  // NOLINT: a plain curve plays once
      : points(std::move(curve)), copies(count) {}
  RepeatedCurve(std::initializer_list<song::WavePoint> curve) : points(curve) {}

  // One copy, x from 0 to 1.
  std::vector<song::WavePoint> points;
  // 0 and 1 mean once.
  std::uint32_t copies = 1;
};

// The curve at position x of the note: copy ⌊x · copies⌋ read at the rest, each copy
// running into the next one's first point, flat before the first copy's first point
// and after the last copy's last one, as the copies laid one after another and
// squeezed into 0..1 would read. The position is taken in double precision, so a
// high count still finds its copy.
float sample_repeated(const RepeatedCurve& curve, double x);

}  // namespace ostrel::synth
