// Note recording and humming through the editor's frames: the tick lengthens held
// notes and hums notes, frames follow each other while either goes on, and what was
// written meanwhile becomes one undo step.

#include "app_fixture.hpp"
#include "hum_signals.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::test {
namespace {

// Runs the editor frame by frame on a clock that stands still until a test moves it, so held
// lengths do not depend on the speed of the machine.
class RecordingFrames : public EditorTest {
 protected:
  Instant now{};

  void SetUp() override {
    io::load_path(app, scratch.write("songs/tune.track", small_song));
    app.clock = [this] { return now; };
    frame();
  }

  // Hands the event straight to the piano, between frames; the held note then grows in the frames
  // that follow.
  void key(SDL_Scancode scancode, bool pressed) {
    uikit::FrameInput input;
    input.begin_frame();
    uikit::KeyEvent event;
    event.scancode = scancode;
    event.pressed = pressed;
    input.push_key(event);
    app.handle_piano_keys(input, false);
  }

  // Frames over `beats` at 120 beats per minute, sixty a second.
  void frames_over(double beats) {
    // 120 beats per minute are 2 beats a second, so 60 frames a second make 30 frames a beat. Half
    // a beat is 15 frames.
    const int count = static_cast<int>(beats * 30.0);
    for (int index = 0; index < count; ++index) {
      now += std::chrono::microseconds(16667);
      frame();
    }
  }

  std::vector<ostrel::song::Note>& lead() { return app.model().layers.at(0).notes.edit(); }
};

TEST_F(RecordingFrames, HeldKeysGrowInTheTickAndUndoAsOneStep) {
  const std::string before = app.source_text();
  app.play_position = 4.0f;
  app.toggle_recording();
  key(SDL_SCANCODE_F, true);
  frames_over(0.5);
  key(SDL_SCANCODE_J, true);
  frames_over(0.5);
  // The song starts with three notes, so the recorded ones are at index 3 and 4.
  ASSERT_EQ(lead().size(), 5u);
  // While held, the length follows the clock and is only near 1; after the release it is snapped,
  // and the later check can be exact.
  EXPECT_NEAR(lead()[3].duration(), 1.0f, 0.05f);
  EXPECT_NEAR(app.play_position, 5.0f, 0.05f);
  key(SDL_SCANCODE_F, false);
  frames_over(0.5);
  key(SDL_SCANCODE_J, false);
  frame();
  frame();
  EXPECT_FLOAT_EQ(lead()[3].duration(), 1.0f);
  EXPECT_FLOAT_EQ(lead()[4].start, 4.5f);
  EXPECT_FLOAT_EQ(lead()[4].pitch, 9.0f);
  EXPECT_FLOAT_EQ(lead()[4].duration(), 1.0f);
  EXPECT_NE(app.source_text(), before);
  // A single undo must take back both notes, although they were started and released at different
  // times.
  app.undo();
  EXPECT_EQ(app.source_text(), before);
}

TEST_F(RecordingFrames, HummingRunsInTheTickWithFramesOneAfterAnother) {
  const std::string before = app.source_text();
  app.play_position = 4.0f;
  // A generated tone of one second stands in for a microphone, starting at the current time of the
  // test's clock.
  app.hum = HumStream::from_samples(sine_wave(440.0, 1.0, 48000, 0.3f), 48000, now);
  for (int index = 0; index < 30; ++index) {
    now += std::chrono::microseconds(16667);
    WindowFrame window;
    // Calls the tick directly to keep hold of the window frame and read the delay it asks for.
    // Zero means the next frame follows at once, so humming goes on without any input.
    gui.frame([&] { ui::tick(app, gui.widgets(), window); });
    EXPECT_EQ(window.repaint_after(), WindowFrame::Delay::zero());
  }
  ASSERT_EQ(lead().size(), 4u);
  // The 440 Hz tone is pitch 0, and its note starts at the play position set above.
  EXPECT_FLOAT_EQ(lead()[3].pitch, 0.0f);
  EXPECT_FLOAT_EQ(lead()[3].start, 4.0f);
  app.toggle_hum();
  frame();
  frame();
  app.undo();
  EXPECT_EQ(app.source_text(), before);
}

}  // namespace
}  // namespace tavrin::test
