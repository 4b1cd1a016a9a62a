/*
 * Pins what `saturate_cast` gives beyond the limits of several integer types, for NaN, and for
 * fractions within range.
 */
#include "tamsel/saturate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tamsel {
namespace {

TEST(SaturateTest, OutOfRangeValuesClampAndNanIsZero) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(saturate_cast<std::int32_t>(1e20f), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saturate_cast<std::int32_t>(-inf), std::numeric_limits<std::int32_t>::lowest());
  // An unsigned type has 0 as its lowest value, so negative ones end there.
  EXPECT_EQ(saturate_cast<std::uint32_t>(-5.0f), 0u);
  EXPECT_EQ(saturate_cast<std::uint8_t>(300.0), 255u);
  EXPECT_EQ(saturate_cast<std::int64_t>(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(SaturateTest, InRangeValuesTruncateTowardZero) {
  EXPECT_EQ(saturate_cast<int>(2.9f), 2);
  // Rounding down would give -3.
  EXPECT_EQ(saturate_cast<int>(-2.9f), -2);
  EXPECT_EQ(saturate_cast<std::size_t>(4096.5), 4096u);
}

}  // namespace
}  // namespace tamsel
