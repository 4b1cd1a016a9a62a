#include "ostrel/synth/repeated_curve.hpp"

#include <algorithm>
#include <cmath>

#include "ostrel/waveform.hpp"

namespace ostrel::synth {

float sample_repeated(const RepeatedCurve& curve, double x) {
  const std::vector<song::WavePoint>& points = curve.points;
  if (curve.copies <= 1 || points.empty()) return waveform::sample_envelope(points, static_cast<float>(x));
  const double copies = curve.copies;
  const double at = x * copies;
  // Past the last copy's last point, or x not a number, as a single curve reads it.
  if (!(at < copies - 1.0 + points.back().x)) return points.back().y;
  if (at <= points.front().x) return points.front().y;
  // Within a copy the curve wraps from its last point to the next copy's first, as a
  // custom wave wraps into its next period.
  const double copy = std::min(std::floor(at), copies - 1.0);
  return waveform::sample_wave_at(points, static_cast<float>(at - copy));
}

}  // namespace ostrel::synth
