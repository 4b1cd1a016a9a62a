// How soon the window asks for its next frame while a song plays or is paused: only
// as often as something on screen moves.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "playback_rig.hpp"
#include "tavrin/ui/frame.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

class Repaint : public PlaybackTest {
 protected:
  WindowFrame::Delay next_frame() {
    WindowFrame window;
    gui.frame([&] { ui::window_ui(app, gui.widgets(), window); });
    EXPECT_TRUE(window.repaint_after().has_value());
    return window.repaint_after().value_or(WindowFrame::Delay::zero());
  }
};

TEST_F(Repaint, PlayingRepaintsAsThePlayheadMovesAPixelAtMostThirtyTimesASecond) {
  load(steady_song);
  app.start_playback();
  ASSERT_TRUE(app.play_started);
  // 60 pixels a beat at two beats a second: a pixel every 8 ms, more than the screen needs.
  EXPECT_EQ(next_frame(), 33ms);
  // Zoomed out to 12 pixels a beat: a pixel every 42 ms.
  app.px_per_beat = 12.0f;
  const WindowFrame::Delay zoomed_out = next_frame();
  EXPECT_GE(zoomed_out, 41ms);
  EXPECT_LE(zoomed_out, 42ms);
  app.px_per_beat = 1.0f;
  EXPECT_EQ(next_frame(), 50ms) << "the meters still move";
}

TEST_F(Repaint, WhatTheFrameTimesRepaintsAtOnce) {
  load(steady_song);
  app.start_playback();
  app.loop_region = std::pair{0.0f, 8.0f};
  EXPECT_GT(next_frame(), 0ms) << "the mixer repeats the loop: no frame races its end";
  app.loop_region.reset();
  auto render = std::make_shared<BackgroundJob<StingerSound>>();
  render->start([] {
    std::this_thread::sleep_for(300ms);
    return StingerSound{};
  });
  app.pending_stingers.push_back({"hit", 4.0f, render});
  EXPECT_EQ(next_frame(), 0ms) << "the frame after a stinger's render hands it to the mixer";
}

TEST_F(Repaint, PausedTheWindowIdlesAsWhenStopped) {
  load(steady_song);
  app.start_playback();
  play_for(0.1);
  app.toggle_play_pause();
  ASSERT_TRUE(app.player.is_paused());
  next_frame();
  // Twice a second, for a change of the file on disk.
  EXPECT_EQ(next_frame(), 500ms);
}

}  // namespace
}  // namespace tavrin::test
