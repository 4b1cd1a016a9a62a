// Whether the window shows a frame at all: an idle window keeps the image it has
// until something on it changes, and nothing the user must see goes stale.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>

#include "morvane/write_atomic.hpp"
#include "playback_rig.hpp"
#include "tavrin/ui/frame_image.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;
using ui::FrameImage;
using ui::PresentCauses;

class Presenting : public PlaybackTest {
 protected:
  // The idle window the user leaves: the song played a little, then paused.
  void SetUp() override {
    load(steady_song);
    app.start_playback();
    ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
    play_for(0.2);
    app.toggle_play_pause();
    ASSERT_TRUE(app.player.is_paused());
    settle();
  }

  // A few frames, the last of them on screen.
  void settle() {
    for (int round = 0; round < 4; ++round) frame();
    on_screen.changed(gui.draw_data());
    on_screen.presented();
  }

  FrameImage on_screen;
};

struct Cause {
  std::string name;
  std::function<void()> change;  // the frame that follows it is asked about
  PresentCauses window;          // what the window itself reports
  bool presents;
};

TEST_F(Presenting, OnlyAFrameThatShowsSomethingNewIsPresented) {
  const std::string song = (scratch / "song.track").string();
  const Cause causes[] = {
      {"nothing", [] {}, {}, false},
      {"time passing while paused", [this] { now += 3s; }, {}, false},
      {"the window uncovered", [] {}, {.window_uncovered = true}, true},
      {"a screenshot asked for", [] {}, {.screenshot = true}, true},
      {"a status message", [this] { app.set_status("Saved song.track"); }, {}, true},
      {"a status message expiring",
       [this] {
         app.set_status("Saved song.track");
         settle();
         now += 9s;
         frame();
       },
       {},
       true},
      {"a key press moving the playhead", [this] { gui.press_key(SDLK_RIGHT); }, {}, true},
      {"the file rewritten on disk",
       [this, &song] {
         ASSERT_TRUE(morvane::write_atomic(song, std::string(steady_song).replace(steady_song.find("120"), 3, "96")));
         ASSERT_TRUE(eventually([&] {
           frame();
           return app.model().bpm == 96.0f;
         }));
       },
       {},
       true},
      {"the document edited", [this] { edit(97.0f); }, {}, true},
      {"playback resumed",
       [this] {
         app.toggle_play_pause();
         play_for(0.2);
       },
       {},
       true},
  };
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.name);
    settle();
    cause.change();
    frame();
    PresentCauses asked = cause.window;
    asked.image_changed = on_screen.changed(gui.draw_data());
    EXPECT_EQ(ui::must_present(asked), cause.presents);
    if (ui::must_present(asked)) on_screen.presented();
  }
}

TEST_F(Presenting, AFrameIsComparedWithThePresentedOneNotTheLastBuilt) {
  // Two messages of one length, so the strip's layout is the same for both.
  app.set_status("Saved a.track");
  settle();
  app.set_status("Saved b.track");
  frame();
  ASSERT_TRUE(on_screen.changed(gui.draw_data()));
  // Not presented: the screen still shows the first message, so drawing it again
  // is nothing new, and drawing the second still is.
  app.set_status("Saved a.track");
  frame();
  frame();
  EXPECT_FALSE(on_screen.changed(gui.draw_data()));
  app.set_status("Saved b.track");
  frame();
  EXPECT_TRUE(on_screen.changed(gui.draw_data()));
}

TEST(WindowEvents, TheEventsAfterWhichTheWindowMayHaveLostItsImage) {
  struct Case {
    Uint32 type;
    Uint8 window_event;
    bool uncovers;
  };
  const Case cases[] = {
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, true},      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, true},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, true}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_ENTER, false},
      {SDL_RENDER_TARGETS_RESET, 0, true},                  {SDL_MOUSEMOTION, 0, false},
      {SDL_KEYDOWN, 0, false},
  };
  for (const Case& each : cases) {
    SDL_Event event{};
    event.type = each.type;
    if (each.type == SDL_WINDOWEVENT) event.window.event = each.window_event;
    EXPECT_EQ(ui::uncovers_window(event), each.uncovers) << each.type << " " << int{each.window_event};
  }
}

}  // namespace
}  // namespace tavrin::test
