#include "uikit/pointer_frames.hpp"

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace uikit {
namespace {

using Buttons = std::array<bool, PointerFrames::buttons>;
constexpr Buttons none{};
constexpr Buttons left_only{true, false, false};
constexpr std::uint32_t sdl_left_down = SDL_BUTTON_LMASK;

SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event press(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { return button(SDL_MOUSEBUTTONDOWN, x, y, which); }
SDL_Event release(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { return button(SDL_MOUSEBUTTONUP, x, y, which); }

TEST(PointerFrames, AClickWhereTheLastFrameSawThePointerActsInItsFrameAndIsReleasedInTheNext) {
  PointerFrames pointer;
  pointer.begin_frame(PointerPlace{80, 340});
  EXPECT_TRUE(pointer.takes(press(80, 340)));
  EXPECT_TRUE(pointer.takes(release(80, 340)));
  // Pressed and released in one frame: still down for it, so the click counts.
  EXPECT_EQ(pointer.down(0), left_only);
  pointer.begin_frame(PointerPlace{80, 340});
  EXPECT_EQ(pointer.down(0), none);
}

TEST(PointerFrames, APressWhereNoFrameSawThePointerWaitsOneFrameWithTheButtonsUp) {
  struct Case {
    const char* what;
    std::optional<PointerPlace> seen;
  };
  const Case cases[] = {{"the pointer moved there in the same frame", PointerPlace{186, 238}},
                        {"the pointer was outside the window", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointerFrames pointer;
    pointer.begin_frame(c.seen);
    EXPECT_FALSE(pointer.takes(press(80, 340)));
    // SDL already holds the queued press as down; the frame that waits does not.
    EXPECT_EQ(pointer.down(sdl_left_down), none);
    // The next frame saw the pointer where it is now; the press that waited is taken
    // even if the pointer has moved on meanwhile.
    pointer.begin_frame(PointerPlace{82, 341});
    EXPECT_TRUE(pointer.takes(press(80, 340)));
    EXPECT_EQ(pointer.down(sdl_left_down), left_only);
    EXPECT_TRUE(pointer.takes(release(80, 340)));
    pointer.begin_frame(PointerPlace{80, 340});
    EXPECT_EQ(pointer.down(0), none);
  }
}

TEST(PointerFrames, AFrameTakesOnePressTheNextWaits) {
  PointerFrames pointer;
  pointer.begin_frame(PointerPlace{10, 10});
  EXPECT_TRUE(pointer.takes(press(10, 10)));
  EXPECT_TRUE(pointer.takes(release(10, 10)));
  EXPECT_FALSE(pointer.takes(press(10, 10, SDL_BUTTON_RIGHT)));
  EXPECT_EQ(pointer.down(0), left_only);
  pointer.begin_frame(PointerPlace{10, 10});
  EXPECT_TRUE(pointer.takes(press(10, 10, SDL_BUTTON_RIGHT)));
  EXPECT_EQ(pointer.down(0), (Buttons{false, true, false}));
}

TEST(PointerFrames, AHeldButtonStaysDownUntilItsReleaseOrUntilSdlLetsItGo) {
  PointerFrames pointer;
  pointer.begin_frame(PointerPlace{5, 5});
  ASSERT_TRUE(pointer.takes(press(5, 5, SDL_BUTTON_MIDDLE)));
  pointer.begin_frame(PointerPlace{40, 5});
  EXPECT_EQ(pointer.down(SDL_BUTTON_MMASK), (Buttons{false, false, true})) << "held through a drag";
  // A release that went to no window of the program: SDL's state says up.
  EXPECT_EQ(pointer.down(0), none);
}

SDL_Event motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

TEST(PointerFrames, ClicksQueuedTogetherEachActWhereTheyWereMadeNotWhereThePointerWentLast) {
  PointerFrames pointer;
  pointer.begin_frame(PointerPlace{10, 10});
  EXPECT_TRUE(pointer.takes(motion(80, 340)));
  EXPECT_FALSE(pointer.takes(press(80, 340))) << "waits for a frame that sees the pointer there";
  ASSERT_TRUE(pointer.place());
  EXPECT_EQ(pointer.place()->x, 80);
  pointer.begin_frame(PointerPlace{80, 340});
  EXPECT_TRUE(pointer.takes(press(80, 340)));
  EXPECT_TRUE(pointer.takes(release(80, 340)));
  // The move to the second click belongs to a later frame: this one's click stays
  // at its own place, and so does the release the next frame shows.
  EXPECT_FALSE(pointer.takes(motion(400, 120)));
  EXPECT_EQ(pointer.place()->x, 80);
  EXPECT_EQ(pointer.place()->y, 340);
  pointer.begin_frame(PointerPlace{80, 340});
  EXPECT_FALSE(pointer.takes(motion(400, 120)));
  pointer.begin_frame(PointerPlace{80, 340});
  EXPECT_TRUE(pointer.takes(motion(400, 120)));
  EXPECT_EQ(pointer.place()->x, 400);
  EXPECT_EQ(pointer.place()->y, 120);
}

// Dear ImGui counts a click when it sees the release with the pointer on the item:
// the frame that shows the button up keeps the pointer where the release was made,
// whatever moves came after it, whether the press came in the same frame (the up is
// shown by the next) or in an earlier one (a drag, whose up this frame shows).
TEST(PointerFrames, MovesAfterAReleaseWaitUntilAFrameHasShownTheButtonUpWhereItWasReleased) {
  struct Case {
    const char* what;
    bool pressed_in_the_release_frame;
    int released_at_x;
  };
  const Case cases[] = {{"a click taken whole in one frame", true, 1182}, {"the end of a drag", false, 1240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointerFrames pointer;
    pointer.begin_frame(PointerPlace{1182, 510});
    ASSERT_TRUE(pointer.takes(press(1182, 510)));
    if (!c.pressed_in_the_release_frame) {
      EXPECT_EQ(pointer.down(sdl_left_down), left_only);
      pointer.begin_frame(PointerPlace{1182, 510});
      ASSERT_TRUE(pointer.takes(motion(c.released_at_x, 510)));
    }
    ASSERT_TRUE(pointer.takes(release(c.released_at_x, 510)));
    EXPECT_FALSE(pointer.takes(motion(780, 719)));
    if (c.pressed_in_the_release_frame) {
      EXPECT_EQ(pointer.down(0), left_only);
      pointer.begin_frame(PointerPlace{1182, 510});
      EXPECT_FALSE(pointer.takes(motion(780, 719))) << "the frame that shows the button up";
    }
    EXPECT_EQ(pointer.down(0), none);
    ASSERT_TRUE(pointer.place());
    EXPECT_EQ(pointer.place()->x, c.released_at_x) << "the release is seen where it was made";
    pointer.begin_frame(PointerPlace{float(c.released_at_x), 510});
    EXPECT_TRUE(pointer.takes(motion(780, 719)));
    EXPECT_EQ(pointer.place()->x, 780);
  }
}

TEST(PointerFrames, APressIsADoubleClickWhenSdlCountedItSoWhateverTheFramesTook) {
  PointerFrames pointer;
  pointer.begin_frame(PointerPlace{80, 340});
  EXPECT_FALSE(pointer.press_is_double()) << "no press taken";
  SDL_Event first = press(80, 340);
  first.button.clicks = 1;
  ASSERT_TRUE(pointer.takes(first));
  EXPECT_EQ(pointer.press_is_double(), false);
  ASSERT_TRUE(pointer.takes(release(80, 340)));
  pointer.down(0);
  pointer.begin_frame(PointerPlace{80, 340});
  SDL_Event second = press(80, 340);
  second.button.clicks = 2;
  ASSERT_FALSE(pointer.takes(second)) << "a frame shows the button up between the two presses";
  pointer.down(sdl_left_down);
  pointer.begin_frame(PointerPlace{80, 340});
  ASSERT_TRUE(pointer.takes(second));
  EXPECT_EQ(pointer.press_is_double(), true);
  pointer.begin_frame(PointerPlace{80, 340});
  EXPECT_FALSE(pointer.press_is_double());
}

// Dear ImGui counts a press from a frame that shows the button up after one that
// showed it down; without such a frame between them two presses are one long hold.
TEST(PointerFrames, APressAfterAFrameThatShowedItsButtonDownWaitsForAFrameThatShowsItUp) {
  struct Case {
    const char* what;
    bool first_released_in_its_frame;
  };
  const Case cases[] = {{"the first click taken whole in one frame", true},
                        {"the first press held over a busy frame, released with the second press queued", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointerFrames pointer;
    pointer.begin_frame(PointerPlace{1290, 386});
    ASSERT_TRUE(pointer.takes(press(1290, 386)));
    if (c.first_released_in_its_frame) {
      ASSERT_TRUE(pointer.takes(release(1290, 386)));
    }
    EXPECT_EQ(pointer.down(sdl_left_down), left_only);
    pointer.begin_frame(PointerPlace{1290, 386});
    if (!c.first_released_in_its_frame) {
      EXPECT_TRUE(pointer.takes(release(1290, 386)));
    }
    EXPECT_FALSE(pointer.takes(press(1290, 386)));
    EXPECT_FALSE(pointer.press_is_double());
    EXPECT_EQ(pointer.down(sdl_left_down), none) << "the frame between the presses";
    pointer.begin_frame(PointerPlace{1290, 386});
    EXPECT_TRUE(pointer.takes(press(1290, 386)));
    EXPECT_TRUE(pointer.takes(release(1290, 386)));
    EXPECT_EQ(pointer.down(0), left_only);
  }
}

TEST(PointerFrames, ThePointerLeavingTheWindowHasNoPlace) {
  PointerFrames pointer;
  pointer.begin_frame(std::nullopt);
  EXPECT_FALSE(pointer.place());
  EXPECT_TRUE(pointer.takes(motion(3, 4)));
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  EXPECT_TRUE(pointer.takes(leave));
  EXPECT_FALSE(pointer.place());
}

TEST(PointerFrames, OtherEventsAreAlwaysTaken) {
  PointerFrames pointer;
  pointer.begin_frame(std::nullopt);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_TRUE(pointer.takes(motion));
  EXPECT_TRUE(pointer.takes(key));
  EXPECT_EQ(pointer.down(0), none);
}

}  // namespace
}  // namespace uikit
