#include "ostrel/song/tuning.hpp"

#include <cmath>
#include <cstdint>

#include "ostrel/song/scale.hpp"
#include "tamsel/saturate.hpp"

namespace ostrel::song {
namespace {

// The ratios 2^(i/m) of m equal steps, in 32-bit arithmetic.
std::vector<float> equal_ratios(std::size_t n) {
  const std::size_t steps = n == 0 ? 1 : n;
  std::vector<float> ratios;
  ratios.reserve(steps);
  for (std::size_t i = 0; i < steps; ++i) {
    ratios.push_back(std::exp2(static_cast<float>(i) / static_cast<float>(steps)));
  }
  return ratios;
}

// A pitch as whole periods, the ratio of its slot and the geometric step
// towards the next slot.
struct PitchPlace {
  float periods_ratio;  // period^k
  float slot_ratio;     // r
  float next_ratio;     // the ratio of the slot above
  float fraction;       // f
};

PitchPlace place_pitch(const Tuning& tuning, float pitch) {
  const float n = static_cast<float>(tuning.slots_per_period());
  const std::size_t count = tuning.ratios.size();
  float k = std::floor(pitch / n);
  float q = pitch - k * n;
  // Just below a period boundary the remainder rounds up to a whole period; it
  // belongs to the first slot of the next period, not past the last slot.
  if (q >= n) {
    k += 1.0f;
    q -= n;
  }
  const float i = std::floor(q);
  const auto index = tamsel::saturate_cast<std::size_t>(i);
  const float r = index < count ? tuning.ratios[index] : 1.0f;
  float next = tuning.period;
  if (count != 0 && index < count - 1) {
    next = tuning.ratios[index + 1];
  } else if (count != 0) {
    next = tuning.period * tuning.ratios[0];
  }
  return {std::pow(tuning.period, k), r, next, q - i};
}

}  // namespace

void normalize_ratios(std::vector<float>& ratios) {
  if (ratios.empty()) {
    ratios.push_back(1.0f);
    return;
  }
  // Dividing by an infinite or NaN first ratio would turn every ratio into 0
  // or NaN, so such a list is kept as written.
  const float first = ratios.front();
  if (!std::isfinite(first) || first == 0.0f || first == 1.0f) return;
  for (float& ratio : ratios) ratio /= first;
}

Tuning Tuning::default_tuning() {
  return {{1.0f, 1.0594631f, 1.122462f, 1.1892071f, 1.2599211f, 1.3348398f, 1.4142135f, 1.4983071f, 1.587401f,
           1.6817929f, 1.7817974f, 1.8877486f},
          2.0f};
}

Tuning Tuning::equal(std::size_t n) { return {equal_ratios(n), 2.0f}; }

Tuning Tuning::from_ratios(float period, std::vector<float> ratios) {
  normalize_ratios(ratios);
  return {std::move(ratios), period};
}

std::optional<RatioDip> Tuning::first_dip(std::span<const float> ratios) {
  for (std::size_t i = 1; i < ratios.size(); ++i) {
    if (ratios[i - 1] >= ratios[i]) return RatioDip{i, ratios[i], ratios[i - 1]};
  }
  return std::nullopt;
}

std::size_t Tuning::slots_per_period() const { return ratios.empty() ? 1 : ratios.size(); }

float Tuning::ratio(float pitch) const {
  const PitchPlace place = place_pitch(*this, pitch);
  const float at_slot = place.periods_ratio * place.slot_ratio;
  if (place.fraction == 0.0f) return at_slot;
  return at_slot * std::pow(place.next_ratio / place.slot_ratio, place.fraction);
}

float pitch_to_frequency_in(const Tuning& tuning, float pitch, float base_hz) {
  // A pitch that is not a number names no frequency: 0 Hz, which voices hear as silence.
  if (std::isnan(pitch)) return 0.0f;
  const PitchPlace place = place_pitch(tuning, pitch);
  const float at_slot = base_hz * (place.periods_ratio * place.slot_ratio);
  if (place.fraction == 0.0f) return at_slot;
  return at_slot * std::pow(place.next_ratio / place.slot_ratio, place.fraction);
}

std::optional<GridAndScale> Tuning::split_grid_and_scale(std::size_t n) const {
  const std::size_t steps = n == 0 ? 1 : n;
  if (ratios.size() >= steps || std::fabs(period - 2.0f) > 0.0001f) return std::nullopt;
  GridAndScale split{{equal_ratios(steps), period}, {}};
  const float m = static_cast<float>(steps);
  for (const float g : ratios) {
    if (!(g > 0.0f)) return std::nullopt;
    const auto slot = tamsel::saturate_cast<std::int64_t>(std::round(std::log2(g) * m));
    if (slot < 0 || slot >= static_cast<std::int64_t>(steps)) return std::nullopt;
    const auto index = static_cast<std::size_t>(slot);
    if (!split.slots.empty() && index <= split.slots.back()) return std::nullopt;
    split.slots.push_back(index);
    split.grid.ratios[index] = g;
  }
  return split;
}

}  // namespace ostrel::song
