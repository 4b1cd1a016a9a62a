#pragma once
// The hostile values every parameter of the engine must survive.

#include <limits>

namespace ostrel::testing {

inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infinity = std::numeric_limits<float>::infinity();

}  // namespace ostrel::testing
