/*
 * Feeds wheel events and zoom requests to a bare App without a window. Ctrl+wheel and request_zoom
 * leave a pending factor and anchor, while zoom_by changes the two scales at once.
 */
#include <gtest/gtest.h>

#include "tavrin/app/app.hpp"

namespace tavrin {
namespace {

TEST(Zoom, CtrlWheelStepsBecomeClampedFactors) {
  struct Case {
    WheelEvent::Unit unit;
    float y;
    float factor;
  };
  // One line and 100 points both give 1.1, and a page counts as eight lines, 1.8. Two pages would
  // go past the upper limit and stop at 2.0; nine lines back stop at 0.5.
  for (const Case& c : std::vector<Case>{{WheelEvent::Unit::Lines, 1, 1.1f},
                                         {WheelEvent::Unit::Points, 100, 1.1f},
                                         {WheelEvent::Unit::Pages, 1, 1.8f},
                                         {WheelEvent::Unit::Pages, 2, 2.0f},
                                         {WheelEvent::Unit::Lines, -9, 0.5f}}) {
    App app{App::Bare{}};
    WheelEvent wheel{0, c.y, c.unit, true, false};
    EXPECT_FALSE(app.raw_wheel(wheel, std::pair{10.0f, 20.0f}));
    ASSERT_TRUE(app.pending_zoom);
    EXPECT_FLOAT_EQ(app.pending_zoom->factor, c.factor) << c.y;
    EXPECT_EQ(app.pending_zoom->anchor, (std::pair{10.0f, 20.0f}));
  }
}

TEST(Zoom, RequestsInOneFrameCompoundAndTheLastAnchorWins) {
  App app{App::Bare{}};
  app.request_zoom(1.1f, std::pair{1.0f, 1.0f});
  // The factors multiply, 1.1 * 1.1 = 1.21, but the anchor is replaced, even by none.
  app.request_zoom(1.1f, std::nullopt);
  EXPECT_FLOAT_EQ(app.pending_zoom->factor, 1.21f);
  EXPECT_EQ(app.pending_zoom->anchor, std::nullopt);
  app.zoom_by(100.0f);
  // Each axis has its own limits: 4 to 400 pixels a beat, 2 to 40 a semitone.
  EXPECT_EQ(app.px_per_beat, 400.0f);
  EXPECT_EQ(app.px_per_semitone, 40.0f);
  app.zoom_by(0.0001f);
  EXPECT_EQ(app.px_per_beat, 4.0f);
  EXPECT_EQ(app.px_per_semitone, 2.0f);
}

TEST(Zoom, ShiftWheelScrollsTheOtherAxisAndPlainWheelStays) {
  App app{App::Bare{}};
  WheelEvent shifted{0, 3, WheelEvent::Unit::Lines, false, true};
  EXPECT_TRUE(app.raw_wheel(shifted, std::nullopt));
  EXPECT_EQ(shifted.x, 3);
  EXPECT_EQ(shifted.y, 0);
  EXPECT_FALSE(shifted.shift);
  WheelEvent plain{1, 2, WheelEvent::Unit::Lines, false, false};
  EXPECT_TRUE(app.raw_wheel(plain, std::nullopt));
  EXPECT_EQ(plain.y, 2);
  EXPECT_FALSE(app.pending_zoom);
}

}  // namespace
}  // namespace tavrin
