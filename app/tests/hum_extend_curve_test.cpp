// Thinning a hummed glide: points on a straight line collapse into its ends.

#include <gtest/gtest.h>

#include "tavrin/hum/extend_curve.hpp"

namespace tavrin::test {
namespace {

using hum::CurvePoint;

TEST(HumCurve, PointsOnALineWithinTheToleranceCollapse) {
  struct Case {
    std::vector<CurvePoint> before;
    CurvePoint added;
    std::vector<CurvePoint> after;
  };
  const Case cases[] = {
      {{}, {0, 1}, {{0, 1}}},
      {{{0, 0}}, {1, 1}, {{0, 0}, {1, 1}}},
      {{{0, 0}, {1, 1}}, {2, 2}, {{0, 0}, {2, 2}}},                  // on the line
      {{{0, 0}, {1, 1}}, {2, 3}, {{0, 0}, {1, 1}, {2, 3}}},          // a bend
      {{{0, 0}, {1, 1.04f}}, {2, 2}, {{0, 0}, {2, 2}}},              // within 0.05
      {{{0, 0}, {1, 1.06f}}, {2, 2}, {{0, 0}, {1, 1.06f}, {2, 2}}},  // beyond it
      {{{0, 0}, {1, 1}}, {1, 5}, {{0, 0}, {1, 5}}},                  // not after the last: replaces it
      {{{0, 0}, {1, 1}}, {0.5f, 5}, {{0, 0}, {0.5f, 5}}},
  };
  for (const auto& [before, added, after] : cases) {
    std::vector<CurvePoint> points = before;
    hum::extend_curve(points, added, 0.05f);
    EXPECT_EQ(points, after) << "adding (" << added.first << ", " << added.second << ") to " << before.size() << " points";
  }
}

}  // namespace
}  // namespace tavrin::test
