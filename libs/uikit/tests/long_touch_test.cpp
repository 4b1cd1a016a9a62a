/*
 * Checks two predicates over one held-pointer record against a table of cases: a touch begins once
 * on the frame that crosses the time, and counts as lifted only if it had passed the time without
 * moving.
 */
#include "uikit/long_touch.hpp"

#include <gtest/gtest.h>

namespace uikit {
namespace {

TEST(LongTouch, CountsOnceWhenAStillTouchPassesItsTimeAndItsLiftIsNoClick) {
  struct Case {
    const char* name;
    PrimaryHold hold;
    bool began;
    bool lifted;
  };
  // 0.49 to 0.51 begins a hold and 0.51 to 0.53 no longer does, so the time lies between those
  // values; -1.0 stands in the rows where the pointer is lifted.
  const Case cases[] = {
      {"a touch passing the time", {true, 0.49f, 0.51f, true}, true, false},
      {"the frames after", {true, 0.51f, 0.53f, true}, false, false},
      {"a touch lifted before the time", {true, 0.3f, -1.0f, true}, false, false},
      {"a touch lifted after it", {true, 0.7f, -1.0f, true}, false, true},
      {"a touch that moved", {true, 0.49f, 0.51f, false}, false, false},
      {"a moved touch lifted", {true, 0.7f, -1.0f, false}, false, false},
      {"a mouse held as long", {false, 0.49f, 0.51f, true}, false, false},
      {"a mouse lifted after it", {false, 0.7f, -1.0f, true}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(long_touch_began(c.hold), c.began) << c.name;
    EXPECT_EQ(long_touch_lifted(c.hold), c.lifted) << c.name;
  }
}

}  // namespace
}  // namespace uikit
