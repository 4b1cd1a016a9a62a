/*
 * Fills a block with an eased curve over a position that moves in equal steps. When the whole
 * block lies within 0 to 1 and the shape is curved, a cosine and sine pair is computed once and
 * turned by a fixed angle for each sample. Otherwise every sample is clamped and eased separately.
 */
#include "eased_ramp.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ostrel/waveform.hpp"

namespace ostrel::synth {
namespace {

// Calls use(i, cos(a0 + i * da), sin(a0 + i * da)) for every sample of the block.
template <class Use>
void rotate(double a0, double da, std::size_t n, Use use) {
  double c = std::cos(a0);
  double s = std::sin(a0);
  const double cd = std::cos(da);
  const double sd = std::sin(da);
  for (std::size_t i = 0; i < n; ++i) {
    use(i, c, s);
    // Both new values need the old cosine, so it is replaced only after the sine is updated.
    const double next_c = c * cd - s * sd;
    s = s * cd + c * sd;
    c = next_c;
  }
}

}  // namespace

void eased_ramp(song::CurveShape shape, double x0, double dx, std::span<float> out) {
  const std::size_t n = out.size();
  const double x_last = x0 + static_cast<double>(n - 1) * dx;
  // The position moves in one direction, so checking both ends covers every sample between them.
  const bool within = x0 >= 0.0 && x0 <= 1.0 && x_last >= 0.0 && x_last <= 1.0;
  if (!within || (!shape.eases_in && !shape.eases_out)) {
    for (std::size_t i = 0; i < n; ++i) {
      const double x = std::clamp(x0 + static_cast<double>(i) * dx, 0.0, 1.0);
      out[i] = waveform::eased(shape, static_cast<float>(std::isnan(x) ? 0.0 : x));
    }
    return;
  }
  constexpr double half_pi = std::numbers::pi / 2.0;
  if (shape.eases_in && shape.eases_out) {
    rotate(x0 * std::numbers::pi, dx * std::numbers::pi, n,
           [&](std::size_t i, double c, double) { out[i] = static_cast<float>((1.0 - c) / 2.0); });
  } else if (shape.eases_in) {
    rotate(x0 * half_pi, dx * half_pi, n, [&](std::size_t i, double c, double) { out[i] = static_cast<float>(1.0 - c); });
  } else {
    rotate(x0 * half_pi, dx * half_pi, n, [&](std::size_t i, double, double s) { out[i] = static_cast<float>(s); });
  }
}

}  // namespace ostrel::synth
