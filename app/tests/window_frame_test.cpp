/*
 * Checks what a frame reports from its repaint requests: nothing when none was made, otherwise the
 * shortest delay, a negative one read as zero.
 */
#include "tavrin/window_frame.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using std::chrono::milliseconds;

TEST(WindowFrameTest, NoRequestMeansWaitForInput) {
  const WindowFrame frame;
  EXPECT_FALSE(frame.repaint_after().has_value());
  EXPECT_FALSE(frame.screenshot().has_value());
}

TEST(WindowFrameTest, EarliestRepaintWinsAndNegativeDelaysMeanNow) {
  WindowFrame frame;
  frame.request_repaint_after(milliseconds(500));
  // Asked for last but longer, so it must not push back the 500 ms already held.
  frame.request_repaint_after(milliseconds(8000));
  EXPECT_EQ(frame.repaint_after(), milliseconds(500));
  frame.request_repaint_after(milliseconds(-3));
  EXPECT_EQ(frame.repaint_after(), WindowFrame::Delay::zero());
}

}  // namespace
}  // namespace tavrin
