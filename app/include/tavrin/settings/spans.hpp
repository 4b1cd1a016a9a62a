#pragma once
// The span each number of the settings may take: the span of the control that edits
// it. A value read from the settings file is brought into it, so every control shows
// what it edits and no value outside a number type's range is ever converted to it.

#include <cstdint>

namespace tavrin::settings {

template <class Number>
struct Span {
  Number low;
  Number high;
};

inline constexpr Span<std::uint64_t> hum_change_hold_span{0, 300};
inline constexpr Span<std::uint64_t> hum_silence_hold_span{0, 500};
inline constexpr Span<std::uint64_t> hum_smoothing_span{1, 8};
inline constexpr Span<double> hum_hysteresis_span{0.0, 0.5};
inline constexpr Span<double> hum_gate_span{0.0, 0.1};
inline constexpr Span<double> hum_power_span{0.0, 1.0};
inline constexpr Span<double> hum_clarity_span{0.0, 1.0};
inline constexpr Span<double> vividness_span{0.0, 1.0};

}  // namespace tavrin::settings
