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
