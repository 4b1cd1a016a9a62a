#include "input_fixture.hpp"

namespace tavrin::test {
namespace {

class NoteRecordingTest : public LiveInputTest {
 protected:
  NoteRecordingTest() { app.toggle_recording(); }

  void tap(SDL_Scancode key, double held_beats) {
    keys({down(key)});
    wait_beats(held_beats);
    app.grow_recorded_notes();
    keys({up(key)});
  }
};

TEST_F(NoteRecordingTest, AKeyHeldSixTenthsOfABeatRecordsHalfABeat) {
  keys({down(SDL_SCANCODE_F)});
  ASSERT_EQ(app.model().layers[0].notes.size(), 1u);
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 0.25f);  // the minimum at first
  EXPECT_TRUE(app.recording_clock);
  wait_beats(0.6);
  app.grow_recorded_notes();
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 0.6f);  // unsnapped while held
  EXPECT_FLOAT_EQ(app.play_position, 0.6f);       // the cursor follows the clock
  keys({up(SDL_SCANCODE_F)});
  EXPECT_FLOAT_EQ(lead_note(0).start, 0.0f);
  EXPECT_FLOAT_EQ(lead_note(0).pitch, 0.0f);
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 0.5f);
  EXPECT_FALSE(app.recording_clock);
  EXPECT_FLOAT_EQ(app.play_position, 0.5f);
  EXPECT_NE(app.source_text().find("beep 0 0 0.5"), std::string::npos) << app.source_text();
}

TEST_F(NoteRecordingTest, ATapRecordsTheMinimum) {
  tap(SDL_SCANCODE_Q, 0.1);
  EXPECT_FLOAT_EQ(lead_note(0).pitch, -10.0f);
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 0.25f);
}

TEST_F(NoteRecordingTest, TheSoundsEnvelopeSetsTheMinimum) {
  auto& sound = app.model().sounds.at("beep");
  sound.attack.seconds = 0.1f;
  sound.decay.seconds = 0.2f;
  sound.release.seconds = 0.3f;
  EXPECT_FLOAT_EQ(app.recording_minimum_duration(), 1.2f);
  keys({down(SDL_SCANCODE_F)});
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 1.2f);
  keys({up(SDL_SCANCODE_F)});
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 1.25f);  // the minimum, on the grid
}

// The note grows from a minimum off the grid (0.3 beat); a float factor of 2.7 / 0.3
// once wrote the snapped length as 2.7499998.
TEST_F(NoteRecordingTest, ALengthGrownFromAMinimumOffTheGridIsWrittenAsTheGridValue) {
  app.model().sounds.at("beep").attack.seconds = 0.15f;
  ASSERT_FLOAT_EQ(app.recording_minimum_duration(), 0.3f);
  tap(SDL_SCANCODE_F, 2.7);
  EXPECT_EQ(lead_note(0).duration(), 2.75f);
  EXPECT_NE(app.source_text().find("beep 0 0 2.75\n"), std::string::npos) << app.source_text();
}

TEST_F(NoteRecordingTest, KeysPlayedOneAfterAnotherWhileStoppedFollowEachOther) {
  tap(SDL_SCANCODE_F, 0.6);
  wait_beats(3.0);  // the cursor rests between keys
  tap(SDL_SCANCODE_G, 1.0);
  wait_beats(2.0);
  tap(SDL_SCANCODE_H, 0.5);
  ASSERT_EQ(app.model().layers[0].notes.size(), 3u);
  EXPECT_FLOAT_EQ(lead_note(0).start, 0.0f);
  EXPECT_FLOAT_EQ(lead_note(1).start, 0.5f);
  EXPECT_FLOAT_EQ(lead_note(1).duration(), 1.0f);
  EXPECT_FLOAT_EQ(lead_note(2).start, 1.5f);
  EXPECT_FLOAT_EQ(lead_note(2).pitch, 6.0f);
  EXPECT_FLOAT_EQ(app.play_position, 2.0f);
}

TEST_F(NoteRecordingTest, TurningRecordingOffFinishesTheHeldNotes) {
  keys({down(SDL_SCANCODE_F)});
  wait_beats(0.5);
  keys({down(SDL_SCANCODE_K)});
  wait_beats(0.5);
  app.toggle_recording();
  EXPECT_FALSE(app.recording);
  EXPECT_TRUE(app.recording_notes.empty());
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 1.0f);
  EXPECT_FLOAT_EQ(lead_note(1).start, 0.5f);
  EXPECT_FLOAT_EQ(lead_note(1).duration(), 0.5f);
  EXPECT_FLOAT_EQ(app.play_position, 1.0f);
  EXPECT_FALSE(app.recording_clock);
  // The keys still sound until released, and their release records nothing more.
  keys({up(SDL_SCANCODE_F), up(SDL_SCANCODE_K)});
  EXPECT_EQ(app.model().layers[0].notes.size(), 2u);
}

TEST_F(NoteRecordingTest, AHeldNoteReplacedUnderTheKeyIsLeftAlone) {
  keys({down(SDL_SCANCODE_F)});
  wait_beats(0.5);
  // A re-parse or an undo puts another note where the recorded one was.
  ostrel::song::Note other = lead_note(0);
  other.start = 4.0f;
  other.pitch = 7.0f;
  other.last_segment.duration = 2.0f;
  app.model().layers[0].notes.edit()[0] = other;
  app.grow_recorded_notes();
  EXPECT_TRUE(app.recording_notes.empty());
  EXPECT_FALSE(app.recording_clock);
  wait_beats(1.0);
  keys({up(SDL_SCANCODE_F)});
  EXPECT_FLOAT_EQ(lead_note(0).start, 4.0f);
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 2.0f);
}

TEST_F(NoteRecordingTest, ADeletedHeldNoteDoesNotLengthenItsNeighbour) {
  keys({down(SDL_SCANCODE_F)});
  wait_beats(0.5);
  keys({down(SDL_SCANCODE_G)});
  wait_beats(0.5);
  // Delete the first recorded note: the second moves into its place.
  auto& notes = app.model().layers[0].notes.edit();
  notes.erase(notes.begin());
  wait_beats(1.0);
  app.grow_recorded_notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_FLOAT_EQ(lead_note(0).start, 0.5f);
  EXPECT_FLOAT_EQ(lead_note(0).pitch, 3.0f);
  keys({up(SDL_SCANCODE_F), up(SDL_SCANCODE_G)});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_FLOAT_EQ(lead_note(0).start, 0.5f);
}

TEST_F(NoteRecordingTest, ARefusedNoteStillSoundsButRecordsNothing) {
  hear_sound();
  tap(SDL_SCANCODE_F, 1.0);
  app.play_position = 0.0f;
  // The same pitch over the note just written: the sheet refuses it.
  keys({down(SDL_SCANCODE_F)});
  EXPECT_TRUE(app.recording_notes.empty());
  EXPECT_TRUE(app.piano_voices.contains(SDL_SCANCODE_F));
  EXPECT_EQ(app.model().layers[0].notes.size(), 1u);
  EXPECT_FALSE(app.recording_clock);
  wait_beats(2.0);
  keys({up(SDL_SCANCODE_F)});
  tap(SDL_SCANCODE_G, 0.5);
  EXPECT_FLOAT_EQ(lead_note(1).start, 0.0f);
}

TEST_F(NoteRecordingTest, WhilePlayingNotesFollowThePlayBeat) {
  // Held notes grow against the player's beat; a stopped player gives the cursor.
  app.play_position = 2.0f;
  app.play_started = now;
  keys({down(SDL_SCANCODE_F)});
  EXPECT_FALSE(app.recording_clock);
  EXPECT_FLOAT_EQ(lead_note(0).start, 2.0f);
  keys({up(SDL_SCANCODE_F)});
  EXPECT_FLOAT_EQ(app.play_position, 2.0f);
}

TEST_F(NoteRecordingTest, WhilePausedKeysHeldRecordTheirLengthsFromThePausedBeat) {
  hear_sound();
  // A second layer that sounds all along, so the song plays until it is paused.
  ostrel::track::multisong::Layer bed;
  bed.name = "bed";
  bed.notes.push_back(ostrel::song::Note::flat("beep", 0.0f, 0.0f, 32.0f));
  app.model().layers.push_back(bed);
  app.play_position = 2.0f;
  app.start_playback();
  ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
  // The layers render on their own threads; a device would give them that time.
  tavrin::test::eventually([&] { return !app.player.rendering_until() || *app.player.rendering_until() > 3 * 22050; });
  pull(12000);  // a quarter of a second: half a beat at 120 beats per minute
  app.toggle_play_pause();
  ASSERT_TRUE(app.player.is_paused());
  EXPECT_NEAR(*app.current_play_beat(), 2.5f, 0.05f);
  tap(SDL_SCANCODE_F, 1.0);
  wait_beats(3.0);
  tap(SDL_SCANCODE_G, 0.5);
  ASSERT_EQ(app.model().layers[0].notes.size(), 2u);
  EXPECT_NEAR(lead_note(0).start, 2.5f, 0.05f);
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 1.0f);
  EXPECT_FLOAT_EQ(lead_note(1).start, lead_note(0).start + 1.0f);
  EXPECT_FLOAT_EQ(lead_note(1).duration(), 0.5f);
  // The paused playhead rests after the last note, where a resume goes on.
  const float end = lead_note(1).start + 0.5f;
  EXPECT_FLOAT_EQ(*app.current_play_beat(), end);
  app.toggle_play_pause();
  EXPECT_FALSE(app.player.is_paused());
  EXPECT_NEAR(*app.current_play_beat(), end, 0.05f);
}

}  // namespace
}  // namespace tavrin::test
