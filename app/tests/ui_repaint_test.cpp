// How soon the window asks for its next frame while a song plays or is paused: only
// as often as something on screen moves. Otherwise it asks only for looks, which
// build a frame once something came in: a file changed on disk, the file dialog's
// answer.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "playback_rig.hpp"
#include "tamsel/work_count.hpp"
#include "tavrin/app/frame_due.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

class Repaint : public PlaybackTest {
 protected:
  // The wakes one frame asks for.
  struct Asked {
    std::optional<WindowFrame::Delay> repaint;
    std::optional<WindowFrame::Delay> look;
  };
  Asked asked() {
    WindowFrame window;
    gui.frame([&] { ui::window_ui(app, gui.widgets(), window); });
    return {window.repaint_after(), window.look_after()};
  }
  WindowFrame::Delay next_frame() {
    const std::optional<WindowFrame::Delay> repaint = asked().repaint;
    EXPECT_TRUE(repaint.has_value());
    return repaint.value_or(WindowFrame::Delay::zero());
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

TEST_F(Repaint, WhatTheMixerTimesRepaintsNoFasterThanThePlayhead) {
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
  // The render is work under way, which the window looks for as often as the display
  // refreshes: the frame after its end hands it to the mixer.
  EXPECT_GT(tamsel::work::underway(), 0u);
  EXPECT_GT(next_frame(), 0ms) << "the playhead alone sets the repaints";
}

TEST_F(Repaint, PausedTheWindowIdlesAsWhenStopped) {
  load(steady_song);
  app.start_playback();
  play_for(0.1);
  app.toggle_play_pause();
  ASSERT_TRUE(app.player.is_paused());
  app.status.reset();
  asked();
  const Asked paused = asked();
  EXPECT_FALSE(paused.repaint.has_value()) << "nothing on screen moves";
  EXPECT_EQ(paused.look, 500ms) << "twice a second, for a change of the file on disk";
}

TEST_F(Repaint, TheStatusLineAsksForTheFrameThatClearsItWhenItIsDue) {
  app.set_status("Saved");
  EXPECT_EQ(asked().repaint, 8000ms);
  now += 5s;
  EXPECT_EQ(asked().repaint, 3000ms) << "eight seconds from its first frame, not from the last";
  now += 3s;
  asked();
  EXPECT_FALSE(app.status);
  EXPECT_FALSE(asked().repaint.has_value());
}

TEST_F(Repaint, AnUntitledSongLeftAloneWaitsForInput) {
  asked();
  const Asked idle = asked();
  EXPECT_FALSE(idle.repaint.has_value());
  EXPECT_FALSE(idle.look.has_value());
}

TEST_F(Repaint, AChangeOfTheFileOnDiskMakesTheNextFrameDue) {
  load(steady_song);
  asked();
  EXPECT_FALSE(frame_due(app));
  std::ofstream(*app.doc.document.path, std::ios::app) << "\n";
  EXPECT_TRUE(eventually([&] { return frame_due(app); })) << "the watcher's flag is looked at";
  // The writer's open and close may raise the flag once more; a frame takes each in.
  EXPECT_TRUE(eventually([&] {
    asked();
    return !frame_due(app);
  })) << "the frame took the change in";
}

TEST_F(Repaint, TheFileDialogsAnswerMakesTheNextFrameDue) {
  // A dialog that answers only once the test lets it, so the first frame sees it open
  // however soon a loaded machine would have run a dialog that answers at once.
  const std::string answer_now = (scratch / "answer now").string();
  const std::filesystem::path zenity =
      scratch.write("bin/zenity", "#!/bin/sh\nwhile [ ! -e '" + answer_now + "' ]; do sleep 0.01; done\n");
  std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
  io::open_dialog(app);
  ASSERT_TRUE(app.file_dialog);
  EXPECT_EQ(asked().look, 100ms);
  scratch.write("answer now", "");
  EXPECT_TRUE(eventually([&] { return frame_due(app); })) << "the dialog's process ended";
  asked();
  EXPECT_FALSE(app.file_dialog) << "the frame took the answer";
}

}  // namespace
}  // namespace tavrin::test
