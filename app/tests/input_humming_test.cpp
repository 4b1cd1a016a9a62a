// Humming into notes, driven by answers of the detector frame by frame: sequences
// made up in the test, a capture stream over generated hums, and the microphone of
// SDL's disk capture driver.

#include <thread>

#include "hum_signals.hpp"
#include "input_fixture.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// Hands detector answers straight to hum_heard and moves the fixture's clock by a chosen step
// before each one. No audio is involved, so a test can stop just short of a time limit and then
// cross it with a single frame.
class HummingTest : public LiveInputTest {
 protected:
  // One frame of humming `ms` milliseconds after the last.
  void heard(std::optional<double> semitone, int ms = 10) {
    now += std::chrono::milliseconds(ms);
    app.hum_heard(semitone, now);
  }

  // Frames of the same answer for a while.
  void hold(std::optional<double> semitone, int total_ms, int step_ms = 10) {
    // The clock moves before each answer, so the first one already comes one step after the
    // previous frame: 40 ms in steps of 10 are four answers spanning 30 ms.
    for (int elapsed = 0; elapsed < total_ms; elapsed += step_ms) heard(semitone, step_ms);
  }

  // Gives the notes for changing as well as reading, since some tests replace a note while it is
  // being hummed.
  std::vector<ostrel::song::Note>& notes() { return app.model().layers[0].notes.edit(); }
};

TEST_F(HummingTest, ASteadyPitchBecomesANoteOnceItHasHeldThirtyMilliseconds) {
  heard(3.1);
  // The pitch has now been held for 20 ms since its first frame, so the next frame is the one that
  // reaches 30.
  hold(3.1, 20);
  EXPECT_TRUE(notes().empty());
  heard(3.1);
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_FLOAT_EQ(notes()[0].pitch, 3.0f);
  EXPECT_EQ(app.hum_pitch, 3);
  EXPECT_EQ(app.reveal, (input::Reveal{input::RevealNote{0, 0.0f, 0.25f, 3.0f}}));
}

TEST_F(HummingTest, TheHysteresisKeepsAWaveringVoiceOnItsNote) {
  hold(3.0, 40);
  ASSERT_EQ(notes().size(), 1u);
  // Rounding alone would move to 4 from 3.5 on. The sounding note is kept at 3.69 and given up at
  // 3.71.
  hold(3.69, 100);
  EXPECT_EQ(notes().size(), 1u);
  heard(3.71);  // proposes 4
  ASSERT_TRUE(app.hum_candidate);
  EXPECT_EQ(app.hum_candidate->semitone, 4);
  // The new semitone has to hold its own 30 ms, counted from the frame that proposed it.
  hold(3.71, 20);
  EXPECT_EQ(notes().size(), 1u);
  heard(3.71);  // 30 ms of 4
  ASSERT_EQ(notes().size(), 2u);
  EXPECT_FLOAT_EQ(notes()[1].pitch, 4.0f);
}

TEST_F(HummingTest, AChangeHeardTooBrieflyIsForgotten) {
  hold(3.0, 40);
  // These two frames span only 10 ms, and the return to 3 drops the candidate.
  hold(5.0, 20);
  hold(3.0, 10);
  EXPECT_FALSE(app.hum_candidate);
  // The count starts again here. Measured from the first time 5 was heard, 40 ms would have passed
  // and a second note would exist.
  hold(5.0, 20);
  EXPECT_EQ(notes().size(), 1u);
}

TEST_F(HummingTest, ANinetyMillisecondGapKeepsTheNoteAndAHundredEndsIt) {
  hold(0.0, 40);
  heard(std::nullopt);
  // The gap is measured from the first empty frame, the one before this, so it is 90 ms long.
  heard(std::nullopt, 90);
  EXPECT_TRUE(app.hum_note);
  // A voiced frame ends the gap, so the next silence is counted from its own first frame.
  heard(0.0);
  heard(std::nullopt);
  heard(std::nullopt, 100);
  EXPECT_FALSE(app.hum_note);
  EXPECT_FALSE(app.hum_pitch);
  EXPECT_EQ(notes().size(), 1u);
}

TEST_F(HummingTest, AHummedNoteGrowsUnsnappedAndEndsOnTheGrid) {
  hold(0.0, 40);
  ASSERT_EQ(notes().size(), 1u);
  // The note was created on the last frame of the 40 ms above, so its length is just these 300 ms.
  // The time taken to confirm the pitch is not part of it.
  hold(0.0, 300);  // 0.6 beat at 120 bpm
  EXPECT_NEAR(notes()[0].duration(), 0.6f, 1e-4f);
  EXPECT_NEAR(app.play_position, 0.6f, 1e-4f);
  app.hum_finish();
  // Finishing snaps 0.6 to 0.5 and takes the play position back with it, so that a following note
  // would start on the grid.
  EXPECT_FLOAT_EQ(notes()[0].duration(), 0.5f);
  EXPECT_FLOAT_EQ(app.play_position, 0.5f);
  EXPECT_FALSE(app.recording_clock);
}

TEST_F(HummingTest, ConsecutiveHummedNotesFollowEachOther) {
  hold(0.0, 280);
  // The first note appears at 40 ms and the new pitch is confirmed at 320 ms. Those 280 ms are
  // 0.56 beat, which snaps to 0.5, and the second note starts there.
  hold(5.0, 260);
  ASSERT_EQ(notes().size(), 2u);
  EXPECT_FLOAT_EQ(notes()[0].duration(), 0.5f);
  EXPECT_FLOAT_EQ(notes()[1].start, 0.5f);
  EXPECT_FLOAT_EQ(notes()[1].pitch, 5.0f);
}

TEST_F(HummingTest, AHummedNoteReplacedUnderTheVoiceIsLeftAlone) {
  hold(2.0, 40);
  ASSERT_EQ(notes().size(), 1u);
  // The replacement sits at the same index with another pitch and length, so the index alone does
  // not show that the hummed note is gone. Further humming must not resize or retune it.
  ostrel::song::Note other = notes()[0];
  other.pitch = 9.0f;
  other.last_segment.duration = 3.0f;
  notes()[0] = other;
  hold(2.0, 100);
  EXPECT_FLOAT_EQ(notes()[0].duration(), 3.0f);
  EXPECT_FLOAT_EQ(notes()[0].pitch, 9.0f);
}

TEST_F(HummingTest, AGlideNoteReplacedUnderTheVoiceKeepsItsPath) {
  app.settings.hum_glide = true;
  // With glide on, a single frame is enough to make the note, without the 30 ms hold.
  heard(0.0);
  ASSERT_EQ(notes().size(), 1u);
  notes()[0] = ostrel::song::Note::flat("beep", 6.0f, 5.0f, 1.0f);
  hold(2.0, 60);
  EXPECT_FLOAT_EQ(notes()[0].start, 6.0f);
  EXPECT_FLOAT_EQ(notes()[0].pitch, 5.0f);
  EXPECT_TRUE(notes()[0].segments().empty());
  EXPECT_FLOAT_EQ(notes()[0].last_segment.delta, 0.0f);
}

TEST_F(HummingTest, GlidePointsOnAStraightLineCollapseToTheirEnds) {
  app.settings.hum_glide = true;
  heard(0.0);
  ASSERT_EQ(notes().size(), 1u);
  ASSERT_EQ(app.hum_glide.size(), 1u);
  // A rise of one semitone per beat, a frame every 0.05 beat.
  for (int step = 1; step <= 40; ++step) heard(0.05 * step, 25);
  // The starting point and 40 more on one line leave only the two ends. The rounded semitone last
  // changes at 1.5 on the way to 2, which is the pitch revealed below.
  ASSERT_EQ(app.hum_glide.size(), 2u);
  EXPECT_FLOAT_EQ(app.hum_glide.back().second, 2.0f);
  // The view follows when the voice reaches another semitone.
  EXPECT_EQ(app.reveal, (input::Reveal{input::RevealPitch{1.5f}}));
  // The note's pitch stays where the glide began, and the rise is stored as the delta of its last
  // segment.
  EXPECT_FLOAT_EQ(notes()[0].pitch, 0.0f);
  EXPECT_NEAR(notes()[0].last_segment.delta, 2.0f, 1e-5f);
  EXPECT_NEAR(notes()[0].duration(), 2.0f, 1e-4f);
}

TEST_F(HummingTest, AGlidePointBeforeTheMinimumReplacesTheLast) {
  app.settings.hum_glide = true;
  heard(0.0);
  // Only 10 ms have passed, 0.02 beat, so the point is placed at the note's minimum of 0.25 beat.
  heard(1.0);
  heard(1.5);  // still within the note's minimum: the same beat
  ASSERT_EQ(app.hum_glide.size(), 2u);
  EXPECT_FLOAT_EQ(app.hum_glide.back().first, 0.25f);
  EXPECT_FLOAT_EQ(app.hum_glide.back().second, 1.5f);
}

TEST_F(HummingTest, AGlideEndsAfterTheSilenceHold) {
  app.settings.hum_glide = true;
  hold(0.0, 300);
  // One empty frame to begin the silence and ten more to reach 100 ms.
  hold(std::nullopt, 110);
  EXPECT_FALSE(app.hum_note);
  EXPECT_TRUE(app.hum_glide.empty());
  ASSERT_EQ(notes().size(), 1u);
  // The voice lasted 290 ms from the note's first frame, 0.58 beat. The silence that ends it
  // brings this to about 0.8, which snaps to 0.75 and not to 0.5.
  EXPECT_FLOAT_EQ(notes()[0].duration(), 0.75f);
}

TEST_F(HummingTest, HummingAndNoteRecordingEndEachOther) {
  // A stream has to be present for recording to end it. The answers still come from hold, not from
  // these samples.
  app.hum = HumStream::from_samples(sine_wave(220.0, 1.0, 48000), 48000, now);
  hold(0.0, 40);
  app.toggle_recording();
  EXPECT_TRUE(app.recording);
  EXPECT_FALSE(app.hum);
  EXPECT_FALSE(app.hum_note);
  // The note was made on the last frame of the hold, so it ends with its shortest length.
  EXPECT_FLOAT_EQ(notes()[0].duration(), 0.25f);

  // The microphone cannot start under this driver, yet asking to hum still ends the recording.
  const ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  app.toggle_hum();
  EXPECT_FALSE(app.recording);
  EXPECT_FALSE(app.hum);
  EXPECT_EQ(app.status, "Microphone failed: no input device available");
}

TEST_F(HummingTest, HumsAt220And440HzBecomeNotesAtMinusTwelveAndZero) {
  constexpr std::uint32_t rate = 48000;
  std::vector<float> hum = sine_wave(220.0, 1.0, rate, 0.3f);
  // Half a second of silence is far more than the 100 ms that end a note, so the two tones become
  // separate notes.
  hum.resize(hum.size() + rate / 2, 0.0f);
  const std::vector<float> high = sine_wave(440.0, 1.0, rate, 0.3f);
  hum.insert(hum.end(), high.begin(), high.end());
  hum.resize(hum.size() + rate / 2, 0.0f);
  app.hum = HumStream::from_samples(std::move(hum), rate, now);
  // 190 frames of 16 ms are 3.04 s, just past the 3 s of sound.
  for (int frame = 0; frame < 190; ++frame) {
    now += 16ms;
    app.hum_step();
  }
  ASSERT_EQ(notes().size(), 2u);
  EXPECT_FLOAT_EQ(notes()[0].pitch, -12.0f);
  EXPECT_FLOAT_EQ(notes()[1].pitch, 0.0f);
  // A second of humming is two beats, ended a little after the hum by the silence
  // hold; with the transport stopped the rest is not counted, so the second note
  // follows the first.
  EXPECT_NEAR(notes()[0].duration(), 2.0f, 0.3f);
  // The margin of 0.3 beat is 150 ms, room for the silence hold and for windows that straddle the
  // edge of a tone.
  EXPECT_NEAR(notes()[1].duration(), 2.0f, 0.3f);
  EXPECT_FLOAT_EQ(notes()[1].start, notes()[0].start + notes()[0].duration());
  EXPECT_FALSE(app.hum_note);
}

TEST_F(HummingTest, TheDiskMicrophoneIsHummedIntoNotes) {
  const ScratchFolder scratch("hum-notes");
  const ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  const ScopedEnvironment out("SDL_DISKAUDIOFILE", (scratch / "output.raw").string());
  // The driver delivers sound on its own thread in real time, which the hand-moved clock cannot
  // follow.
  app.clock = [] { return Clock::now(); };
  for (const auto& [frequency, semitone] : {std::pair{220.0, -12.0f}, std::pair{440.0, 0.0f}}) {
    const ScopedEnvironment in("SDL_DISKAUDIOFILEIN",
                               scratch.write("in.raw", raw_stereo_floats(sine_wave(frequency, 4.0, 48000, 0.3f))).string());
    // Each round looks at the first note, so the one from the previous frequency has to go.
    notes().clear();
    app.toggle_hum();
    ASSERT_TRUE(app.hum) << app.status.value_or("");
    EXPECT_EQ(app.status, "Humming into notes\u2026");
    // Ends before the 4 s of generated sound do, so the loop does not run into the end of the
    // file.
    const Instant until = Clock::now() + 3s;
    // The check for no notes comes first and guards the access to the first one.
    while (Clock::now() < until && (notes().empty() || notes()[0].duration() < 0.5f)) {
      app.hum_step();
      std::this_thread::sleep_for(10ms);
    }
    app.toggle_hum();
    EXPECT_FALSE(app.hum);
    ASSERT_EQ(notes().size(), 1u) << frequency;
    EXPECT_FLOAT_EQ(notes()[0].pitch, semitone);
    EXPECT_GE(notes()[0].duration(), 0.5f);
  }
}

}  // namespace
}  // namespace tavrin::test
