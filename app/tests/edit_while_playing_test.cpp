// Edits that follow the transport: a paste lands at the play beat, stepping to a
// note and a tuning change move playback there, or end a paused one.

#include <gtest/gtest.h>

#include "playback_rig.hpp"
#include "sheet_edit_support.hpp"

namespace tavrin::test {
namespace {

// The second note starts on beat 6, well past beat 2 where SetUp leaves the transport, so a paste
// at the play beat, a restart in place and a step to that note each end on a different beat.
constexpr std::string_view two_notes =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\nbeep 6 2 8\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

class EditsWhilePlaying : public PlaybackTest {
 protected:
  // One second at 120 beats per minute is two beats, which is why the tests expect beat 2. A
  // failed assertion here keeps the test body from running.
  void SetUp() override {
    load(two_notes);
    app.start_playback();
    ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
    play_for(1.0);
    ASSERT_NEAR(beat(), 2.0f, 0.1f);
  }

  // An edit of the first note's pitch, closed into the history by the frames around it.
  void raise_first_note() {
    frame();
    app.model().layers[0].notes.edit()[0].pitch += 1;
    app.reserialize();
    frame();
  }
};

TEST_F(EditsWhilePlaying, ClipsPasteAtThePlayBeat) {
  app.selection = Selection{Selection::Clips{{{0, ClipRef::note(0)}, {0, ClipRef::note(1)}}}};
  app.copy_selected_clips();
  app.paste_clips();
  const auto& notes = app.model().layers[0].notes;
  // The pasted copies follow the two originals, at indices 2 and 3.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_NEAR(notes[2].start, 2.0f, 0.1f);
  // The copies keep their spacing: starts 0 and 6 become about 2 and 8.
  EXPECT_NEAR(notes[3].start - notes[2].start, 6.0f, 1e-5f);
}

TEST_F(EditsWhilePlaying, ATuningChangeRestartsAPlayingSongWhereItIs) {
  app.request_layer_tuning(0, std::nullopt);
  EXPECT_TRUE(app.play_started);
  // play_position is where playback was restarted, while beat() moves on from it, one beat in the
  // half second below.
  EXPECT_NEAR(app.play_position, 2.0f, 0.1f);
  play_for(0.5);
  EXPECT_NEAR(beat(), app.play_position + 1.0f, 0.1f);
}

TEST_F(EditsWhilePlaying, ATuningChangeEndsAPausedSongWithTheCursorOnItsBeat) {
  app.toggle_play_pause();
  // Read before the tuning change, which ends the paused playback.
  const float paused = beat();
  app.request_layer_tuning(0, std::nullopt);
  EXPECT_FALSE(app.play_started);
  EXPECT_FLOAT_EQ(app.play_position, paused);
}

TEST_F(EditsWhilePlaying, SteppingToANoteRestartsPlaybackThere) {
  app.sheet_selection = {{0, 0}};
  ASSERT_TRUE(app.select_adjacent_note(true));
  EXPECT_EQ(app.sheet_selection, (std::set<std::pair<std::size_t, std::size_t>>{{0, 1}}));
  EXPECT_TRUE(app.play_started);
  // Compared exactly, because the target is the note's own start and not a beat measured from the
  // audio.
  EXPECT_EQ(app.play_position, 6.0f);
  play_for(0.5);
  EXPECT_NEAR(beat(), 7.0f, 0.1f);
}

TEST_F(EditsWhilePlaying, UndoAndRedoKeepTheSongPlaying) {
  const float pitch = app.model().layers[0].notes[0].pitch;
  raise_first_note();
  for (const auto step : {&App::undo, &App::redo}) {
    // Taken anew for each step, since the song has moved on a beat between the undo and the redo.
    const float before = beat();
    (app.*step)();
    EXPECT_TRUE(app.play_started);
    EXPECT_FALSE(app.player.is_paused());
    play_for(0.5);
    EXPECT_NEAR(beat(), before + 1.0f, 0.1f);
  }
  // The redo ran last, so the raised pitch is the one left.
  EXPECT_EQ(app.model().layers[0].notes[0].pitch, pitch + 1);
}

TEST_F(EditsWhilePlaying, AnUndoWhilePausedResumesWithTheRestoredSong) {
  const float pitch = app.model().layers[0].notes[0].pitch;
  raise_first_note();
  app.toggle_play_pause();
  const float paused = beat();
  app.undo();
  EXPECT_EQ(app.model().layers[0].notes[0].pitch, pitch);
  EXPECT_TRUE(app.player.is_paused());
  EXPECT_FLOAT_EQ(app.play_position, paused);
  app.toggle_play_pause();
  EXPECT_TRUE(app.transport_running());
  EXPECT_NEAR(beat(), paused, 0.1f);
}

}  // namespace
}  // namespace tavrin::test
