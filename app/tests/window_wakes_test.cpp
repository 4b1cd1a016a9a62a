// When the window's loop wakes without input, and which wakes build a frame: a due
// repaint always does, a look only when the application finds something new.

#include "tavrin/window_wakes.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "tamsel/work_count.hpp"

namespace tavrin {
namespace {

using std::chrono::milliseconds;
using Instant = WindowWakes::Instant;

// These tests drive the window's wake logic with made-up instants, so no real clock or sleep is
// involved. Each reports a built frame with its requests, then checks how long the loop may wait
// and whether a later wake builds a frame. The fixture counts how often the application is asked
// for news, which separates a frame built because it was due from one built because a look found
// something. Wakes within a test must go forward in time, since a look that finds nothing
// schedules the next one.
class Wakes : public testing::Test {
 protected:
  const Instant start = Instant{} + std::chrono::hours(1);
  WindowWakes wakes;
  int asked = 0;

  // A wake at that many milliseconds after the frame: whether it builds one, the
  // application answering `news` when it is asked.
  bool wake_at(int ms, bool news = false) {
    return wakes.builds_frame(start + milliseconds(ms), [&] {
      ++asked;
      return news;
    });
  }
};

TEST_F(Wakes, WithoutRequestsTheLoopWaitsForInputAndAWakeBuildsNothing) {
  // The arguments are the frame's instant, the delay to a repaint, the delay to a look, and
  // whether the picture changed; nullopt means no request.
  wakes.frame_built(start, std::nullopt, std::nullopt, false);
  EXPECT_FALSE(wakes.wait(start).has_value());
  EXPECT_FALSE(wake_at(10'000, true));
  EXPECT_EQ(asked, 0);
}

TEST_F(Wakes, ARepaintBuildsItsFrameWhenDueWithoutAsking) {
  wakes.frame_built(start, milliseconds(100), std::nullopt, false);
  EXPECT_EQ(wakes.wait(start), milliseconds(100));
  // Delays count from the frame's instant, not from the call: 100 ms asked for, 40 gone, 60 left.
  EXPECT_EQ(wakes.wait(start + milliseconds(40)), milliseconds(60));
  EXPECT_FALSE(wake_at(40)) << "woken early";
  EXPECT_TRUE(wake_at(100));
  EXPECT_EQ(asked, 0);
}

TEST_F(Wakes, ALookThatFindsNothingBuildsNoFrameAndLooksAgainAnIntervalLater) {
  wakes.frame_built(start, std::nullopt, milliseconds(500), false);
  EXPECT_EQ(wakes.wait(start), milliseconds(500));
  // No frame is reported in this loop, so the wake itself must set the next look: 500, 1000 and so
  // on to 5000, leaving 5500 for the look with news.
  for (int look = 1; look <= 10; ++look) {
    EXPECT_FALSE(wake_at(500 * look)) << look;
    EXPECT_EQ(wakes.wait(start + milliseconds(500 * look)), milliseconds(500)) << look;
  }
  EXPECT_EQ(asked, 10);
  EXPECT_TRUE(wake_at(5'500, true)) << "what came in is drawn";
}

TEST_F(Wakes, ARepaintDueAmongLooksIsBuiltWhateverTheLooksFind) {
  // The status line's end eight seconds on, and a look for the file twice a second.
  wakes.frame_built(start, milliseconds(8'000), milliseconds(500), false);
  EXPECT_EQ(wakes.wait(start), milliseconds(500));
  for (int ms = 500; ms < 8'000; ms += 500) EXPECT_FALSE(wake_at(ms)) << ms;
  // The next look and the repaint both fall at 8000 here, and the repaint must win without a
  // question.
  EXPECT_EQ(wakes.wait(start + milliseconds(7'500)), milliseconds(500));
  const int looks = asked;
  EXPECT_TRUE(wake_at(8'000));
  EXPECT_EQ(asked, looks) << "a due repaint asks nothing";
}

TEST_F(Wakes, LooksAskedForAtOnceComeAtMostOnceADisplayRefresh) {
  wakes.frame_built(start, std::nullopt, milliseconds(0), false);
  EXPECT_EQ(wakes.wait(start), WindowWakes::look_pacing);
  EXPECT_FALSE(wake_at(1));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(wake_at(16));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(wakes.wait(start + milliseconds(16)), WindowWakes::look_pacing);
}

TEST_F(Wakes, WorkUnderwayIsLookedForAndItsEndBuildsAFrameWithoutAsking) {
  tamsel::work::Underway work;
  // The frame takes note of the ended work as it begins, so an end during its building still
  // counts as new afterwards.
  wakes.frame_begins();
  wakes.frame_built(start, std::nullopt, std::nullopt, false);
  EXPECT_EQ(wakes.wait(start), WindowWakes::work_look);
  EXPECT_FALSE(wake_at(16));
  EXPECT_EQ(asked, 1);
  work.end();
  EXPECT_TRUE(wake_at(32));
  EXPECT_EQ(asked, 1) << "the count of ends tells";
  // This frame takes in the end seen at 32 ms, so it is not reported again.
  wakes.frame_begins();
  wakes.frame_built(start + milliseconds(32), std::nullopt, std::nullopt, false);
  EXPECT_FALSE(wakes.wait(start + milliseconds(32)).has_value()) << "nothing under way any more";
}

TEST_F(Wakes, WorkThatEndedBeforeTheFrameBeganIsTakenInByIt) {
  {
    tamsel::work::Underway work;
  }
  wakes.frame_begins();
  wakes.frame_built(start, std::nullopt, milliseconds(500), false);
  // Were the earlier end still counted as new, this wake would build a frame and leave `asked` at
  // 0.
  EXPECT_FALSE(wake_at(500));
  EXPECT_EQ(asked, 1);
}

TEST_F(Wakes, EachFrameReplacesTheWakesTheLastOneAskedFor) {
  wakes.frame_built(start, milliseconds(50), milliseconds(500), false);
  wakes.frame_built(start + milliseconds(10), std::nullopt, std::nullopt, false);
  EXPECT_FALSE(wakes.wait(start + milliseconds(10)).has_value());
  // 600 ms is past both dropped requests, and the news offered would be drawn if the look had
  // survived.
  EXPECT_FALSE(wake_at(600, true));
  EXPECT_EQ(asked, 0);
}

TEST_F(Wakes, AChangedPictureIsFollowedAtOnceUntilItHolds) {
  // A dialog opened by a click: the frame after it lays the dialog out unseen, the
  // one after shows it.
  wakes.frame_built(start, std::nullopt, std::nullopt, true);
  EXPECT_EQ(wakes.wait(start), milliseconds(0));
  EXPECT_TRUE(wake_at(0));
  wakes.frame_built(start, std::nullopt, std::nullopt, true);
  EXPECT_EQ(wakes.wait(start), milliseconds(0));
  wakes.frame_built(start, std::nullopt, std::nullopt, false);
  EXPECT_FALSE(wakes.wait(start).has_value()) << "the picture holds";
  EXPECT_EQ(asked, 0);
}

TEST_F(Wakes, APictureThatChangesOnEveryFrameStopsAskingAfterAFew) {
  for (int frame = 0; frame < WindowWakes::settling_frames; ++frame) {
    wakes.frame_built(start, std::nullopt, std::nullopt, true);
    EXPECT_EQ(wakes.wait(start), milliseconds(0)) << frame;
  }
  // One changed frame beyond the limit gets no immediate wake; the unchanged frame after it starts
  // the count afresh.
  wakes.frame_built(start, std::nullopt, std::nullopt, true);
  EXPECT_FALSE(wakes.wait(start).has_value());
  wakes.frame_built(start, std::nullopt, std::nullopt, false);
  wakes.frame_built(start, std::nullopt, std::nullopt, true);
  EXPECT_EQ(wakes.wait(start), milliseconds(0)) << "a picture that held once may settle again";
}

TEST_F(Wakes, APlayingSongsRepaintsSettleThePictureThemselves) {
  // With a repaint already requested, the changed picture does not shorten the wait to zero.
  wakes.frame_built(start, milliseconds(33), std::nullopt, true);
  EXPECT_EQ(wakes.wait(start), milliseconds(33));
}

}  // namespace
}  // namespace tavrin
