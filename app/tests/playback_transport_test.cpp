/*
 * Drives the app's playback in frames and checks the cursor, the moving beat and the sound that
 * comes out. A test loads song text, starts or toggles playback, then moves time on with `step`, a
 * sixtieth of a second, or `play_for`, which takes seconds and returns the samples.
 * `app.play_position` is the cursor that playback starts from, while `beat()` moves on with the
 * sound, so the two differ during playback. Expected beats follow from the tempo: at 120 bpm one
 * second is two beats. Comparisons of a running beat allow a small tolerance, whereas a cursor at
 * rest is compared exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "ostrel/playback/source.hpp"
#include "playback_rig.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

// The bus's rate converter reads about 10 ms ahead of the sound it has given out.
constexpr float beat_tolerance = 0.03f;

// Two songs: "a" (two beats) goes on into "b" when it ends.
constexpr std::string_view two_songs =
    "# Songs\n\n## a\n@tempo 120\n@layer la\n@jump b\n\n## b\n@tempo 120\n@layer lb\n\n"
    "# Layers\n\n## la\nbeep 0 0 2\n\n## lb\nbeep 0 3 8\n\n# Sounds\n\n## beep\nsine 1\n";

// A song of four beats.
constexpr std::string_view short_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 4\n\n# Sounds\n\n## beep\nsine 1\n";

// From 60 to 180 bpm over its 32 beats.
constexpr std::string_view ramped_song =
    "# Songs\n\n## tune\n@tempo 60 180\n@length 32\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 32\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

using Transport = PlaybackTest;

TEST_F(Transport, AStartIsRefusedWithParseErrorsOrWithoutSound) {
  // Each refusal must leave its message in `play_error` and `play_started` false. The first one
  // must also clear `song_changed`, although nothing began to play.
  load(steady_song);
  app.source_error = "line 3: unknown directive";
  app.song_changed = true;
  app.start_playback();
  EXPECT_EQ(app.play_error, "fix parse errors first");
  EXPECT_FALSE(app.play_started);
  EXPECT_FALSE(app.song_changed);

  // With the parse error gone, the absent audio system is the one cause left for a refusal, so the
  // message can be told apart from the first.
  app.source_error.reset();
  app.audio.reset();
  app.start_playback();
  EXPECT_EQ(app.play_error, "audio system not available");
  EXPECT_FALSE(app.play_started);
  EXPECT_FALSE(app.player.playback());
}

TEST_F(Transport, PlaysFromThePlayPositionAtTheSongsTempo) {
  load(steady_song);
  app.set_play_position(8.0f);
  app.start_playback();
  ASSERT_TRUE(app.play_started);
  EXPECT_FALSE(app.play_error);
  EXPECT_EQ(app.player.master_volume(), 0.5f);
  // At 120 bpm the converter's 10 ms of read-ahead are 0.02 beat, which fits in the tolerance of
  // 0.03.
  EXPECT_NEAR(beat(), 8.0f, beat_tolerance);
  // One second at 120 bpm is two beats, so the beat goes from 8 to 10.
  play_for(1.0);
  EXPECT_NEAR(beat(), 10.0f, beat_tolerance);
  EXPECT_EQ(app.play_position, 8.0f) << "the cursor stays where playback started";
}

TEST_F(Transport, StopPutsTheCursorBackToTheStartOrTheLoopStart) {
  load(steady_song);
  app.set_play_position(8.0f);
  app.start_playback();
  play_for(0.5);
  // Queued by hand so that the stop has something to drop: a stinger due at beat 12 must not
  // outlive the playback it was meant for.
  app.pending_stingers.push_back({"hit", 12.0f, nullptr});
  app.stop_playback();
  EXPECT_FALSE(app.play_started);
  EXPECT_FALSE(app.player.playback());
  EXPECT_TRUE(app.pending_stingers.empty());
  EXPECT_TRUE(app.scroll_to_playhead);
  EXPECT_EQ(app.play_position, 8.0f);
  // Without a playback there is no current beat at all, rather than a beat of 0.
  EXPECT_FALSE(app.current_play_beat());

  // Stopping reads just the first value of the region, so the cursor goes to 6 even though the
  // end, 2, lies before it and playback would not loop there.
  app.loop_region = std::pair{6.0f, 2.0f};  // not a valid region, still its start
  app.stop_playback();
  EXPECT_EQ(app.play_position, 6.0f);

  // Unlike a plain stop this ignores the loop region, which is still set here, and resets both the
  // cursor and the remembered start to 0.
  app.stop_to_start();
  EXPECT_EQ(app.play_position, 0.0f);
  EXPECT_EQ(app.play_start_position, 0.0f);
}

TEST_F(Transport, SpacePausesAndResumesWhereTheSoundHeld) {
  load(steady_song);
  app.toggle_play_pause();
  play_for(0.5);
  EXPECT_NEAR(beat(), 1.0f, beat_tolerance);
  app.toggle_play_pause();
  EXPECT_TRUE(app.player.is_paused());
  // Frames keep running during the pause; the beat must stay at 1 while they do, and the half
  // second after resuming then brings it to 2, not 3.
  play_for(0.5);
  EXPECT_NEAR(beat(), 1.0f, beat_tolerance);
  EXPECT_TRUE(app.play_started) << "a paused playback is still playing";
  app.toggle_play_pause();
  EXPECT_FALSE(app.player.is_paused());
  play_for(0.5);
  EXPECT_NEAR(beat(), 2.0f, beat_tolerance);
}

TEST_F(Transport, SpaceAfterAnEditWhilePausedRestartsTheNewSongFromThePausedBeat) {
  load(steady_song);
  app.toggle_play_pause();
  play_for(0.5);
  app.toggle_play_pause();
  // Changes the model while the player still holds the song it was started with. `reserialize`
  // must come before the toggle, which then has to restart with the new song instead of merely
  // resuming the old one.
  app.model().layers[0].notes.push_back(ostrel::song::Note::flat("beep", 4.0f, 7.0f, 1.0f));
  app.reserialize();
  app.toggle_play_pause();
  ASSERT_TRUE(app.play_started);
  EXPECT_FALSE(app.player.is_paused());
  EXPECT_FALSE(app.song_changed);
  // The restart takes the paused beat, 1 (half a second at 120 bpm), and not the cursor, which is
  // still where playback first began.
  EXPECT_NEAR(beat(), 1.0f, beat_tolerance);
  const auto* lead = app.player.playback()->document->sections.layers.get("lead");
  ASSERT_TRUE(lead);
  EXPECT_EQ(lead->notes.size(), 2u) << "the player plays the edited song";
}

TEST_F(Transport, SeeksWhileStoppedPlayingOrPaused) {
  load(steady_song);
  struct Case {
    float beat;
    float cursor;
  };
  // A negative beat and a NaN both become 0, and a valid one is kept as it is. The cursor and the
  // remembered start must agree each time, and seeking alone must not start playback.
  for (const Case& seek : {Case{-3.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{5.5f, 5.5f}}) {
    app.set_play_position(seek.beat);
    EXPECT_EQ(app.play_position, seek.cursor);
    EXPECT_EQ(app.play_start_position, seek.cursor);
    EXPECT_FALSE(app.play_started);
  }

  app.start_playback();
  play_for(0.5);
  // The seek comes at about beat 1. Playback has to continue from 12 without a second start call.
  app.set_play_position(12.0f);
  ASSERT_TRUE(app.play_started);
  EXPECT_NEAR(beat(), 12.0f, beat_tolerance) << "a running playback goes on from the new beat";

  app.toggle_play_pause();
  app.set_play_position(20.0f);
  EXPECT_FALSE(app.play_started) << "a seek while paused ends the playback";
  EXPECT_FALSE(app.player.playback());
  EXPECT_EQ(app.play_position, 20.0f);
  EXPECT_EQ(app.play_start_position, 20.0f);
}

TEST_F(Transport, ALoopRegionHoldsTheStartAndWrapsWithOrWithoutLooping) {
  load(steady_song);
  // Both values of `loop_playback` must give the same result: a valid region repeats on its own,
  // whether or not the whole song is set to loop.
  for (const bool looping : {false, true}) {
    SCOPED_TRACE(looping);
    app.loop_playback = looping;
    app.loop_region = std::pair{4.0f, 8.0f};
    app.play_position = 10.0f;  // after the region: starts at its start
    app.toggle_play_pause();
    EXPECT_NEAR(beat(), 4.0f, beat_tolerance);
    float highest = 0.0f;
    // The region's four beats last 2 s, so the remaining 0.1 s puts the beat 0.2 past the start
    // again, at 4.2.
    for (int frame = 0; frame < 126; ++frame) {  // 2.1 s: past the region's end
      step();
      ASSERT_TRUE(app.play_started);
      highest = std::max(highest, beat());
    }
    // The highest beat seen shows that no frame ran on past the end; a check of the last frame
    // alone would miss a late wrap.
    EXPECT_LT(highest, 8.0f + 2.0f * beat_tolerance);
    EXPECT_NEAR(beat(), 4.2f, 0.05f) << "back at the region's start when the beat reached 8";
    EXPECT_EQ(app.play_position, 4.0f);
    app.stop_playback();
  }
}

TEST_F(Transport, ALoopRegionRepeatsExactlyToTheFrameInTheSound) {
  // A short note on beat 4 and silence around it, so each pass has one onset.
  load("# Songs\n\n## tune\n@tempo 120\n@length 16\n@layer lead\n\n# Layers\n\n## lead\nbeep 4 0 0.25\n\n"
       "# Sounds\n\n## beep\nsine 1\n");
  // A device buffer of 1024 frames: what is heard lags the mixer by 21 ms.
  app.audio = ostrel::system::SoundSystem::pulled_by_hand({2, 48000, 1024});
  app.loop_region = std::pair{4.0f, 6.0f};
  app.play_position = 4.0f;
  app.start_playback();
  ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
  // At one pass a second, 6.5 s leave room for at least six onsets even with the device's lag.
  const std::vector<float> sound = play_for(6.5);
  std::vector<std::size_t> onsets;
  bool quiet = true;
  // The samples are interleaved in two channels, so index `2 * frame` reads the first channel of a
  // frame, and onsets are counted in frames rather than samples.
  for (std::size_t frame = 0; 2 * frame < sound.size(); ++frame) {
    const bool loud = std::abs(sound[2 * frame]) > 1e-3f;
    if (loud && quiet) onsets.push_back(frame);
    // Silent for 10 ms ends a note.
    if (loud) quiet = false;
    // A sine passes through zero many times within one note, so a low sample alone must not count
    // as its end. The note's 0.25 beat is 6000 frames; waiting 12000 frames from the onset gets
    // past it and is still well before the next onset, 48000 frames on.
    if (!loud && frame > (onsets.empty() ? 0 : onsets.back()) + 12000) quiet = true;
  }
  ASSERT_GE(onsets.size(), 6u);
  // Two beats at 120 a minute: one second of the 48000 Hz bus, every pass.
  for (std::size_t pass = 1; pass < onsets.size(); ++pass) {
    // Compares neighbouring onsets, not their absolute places, so the constant device lag cancels
    // out and a drift of more than one frame in any pass shows.
    EXPECT_NEAR(static_cast<double>(onsets[pass] - onsets[pass - 1]), 48000.0, 1.0) << "pass " << pass;
  }
  float lowest = 100.0f;
  // 70 frames are about 1.17 s, longer than one pass of 1 s, so the playhead is watched across at
  // least one wrap.
  for (int frame = 0; frame < 70; ++frame) {
    step();
    lowest = std::min(lowest, beat());
  }
  EXPECT_GE(lowest, 4.0f) << "the playhead never shows a beat before the loop's start";
}

TEST_F(Transport, ARegionThatEndsBeforeItStartsDoesNotLoop) {
  load(steady_song);
  // The cursor at 6 lies between the two values, where a region read in either order could catch
  // it. Instead 1.5 s carry the beat straight on to 9.
  app.loop_region = std::pair{8.0f, 4.0f};
  app.play_position = 6.0f;
  app.start_playback();
  EXPECT_NEAR(beat(), 6.0f, beat_tolerance);
  play_for(1.5);
  EXPECT_NEAR(beat(), 9.0f, beat_tolerance);
}

TEST_F(Transport, AtTheSongsEndPlaybackStopsOrStartsAgain) {
  load(short_song);
  app.set_play_position(2.0f);
  app.start_playback();
  // From beat 2 the four-beat song has 1 s left, so 1.5 s run past its end. The cursor then
  // returns to where playback started.
  play_for(1.5);
  EXPECT_FALSE(app.play_started) << "the song ran out";
  EXPECT_EQ(app.play_position, 2.0f);

  app.loop_playback = true;
  app.start_playback();
  bool restarted = false;
  for (int frame = 0; frame < 90 && !restarted; ++frame) {
    step();
    ASSERT_TRUE(app.play_started);
    // Playback starts at beat 2, so a beat below 1 can only come from a fresh start of the song.
    restarted = beat() < 1.0f;
  }
  EXPECT_TRUE(restarted) << "looping starts the song again at beat 0";
  EXPECT_EQ(app.play_position, 0.0f);
}

TEST_F(Transport, TheEditorFollowsThePlayerIntoTheNextSong) {
  load(two_songs);
  ASSERT_EQ(app.model().song_name, "a");
  // Both selections point into song "a" by index; kept after the jump they would pick out things
  // in song "b" that the user never chose.
  app.sheet_selection = {{0, 0}};
  app.selected_tracks = {0};
  app.start_playback();
  // Song "a" lasts two beats, or 1 s. The limit of 180 frames, 3 s, makes a jump that never comes
  // fail the test instead of hanging it.
  for (int frame = 0; frame < 180 && app.model().song_name == "a"; ++frame) step();
  EXPECT_EQ(app.model().song_name, "b");
  EXPECT_TRUE(app.play_started) << "following does not interrupt playback";
  EXPECT_EQ(app.current_song_name(), "b");
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_TRUE(app.selected_tracks.empty());
  ASSERT_EQ(app.model().layers.size(), 1u);
  EXPECT_EQ(app.model().layers[0].name, "lb");
}

TEST_F(Transport, AJumpFollowsIntoTheDocumentThatPlaysNotAnotherOfTheSameSongs) {
  load(two_songs, "pair.track");
  load(two_songs, "copy.track");
  app.activate_document(0);
  app.start_playback();
  ASSERT_TRUE(app.play_started);
  // The other tab is in front when the jump comes, and it holds songs with the same names, so a
  // search by song name alone could move the wrong document on.
  app.activate_document(1);
  for (int frame = 0; frame < 180 && app.current_song_name() == "a"; ++frame) step();
  ASSERT_EQ(app.current_song_name(), "b");
  EXPECT_EQ(app.active_document, 0u);
  EXPECT_EQ(app.model().song_name, "b");
  // The copy must still show "a": the jump brought document 0 back to the front and left this one
  // untouched.
  EXPECT_EQ(app.documents[1].doc.document.content.song_name, "a");
  EXPECT_TRUE(app.play_started);
}

// Three documents whose songs share one name: the tab the user picks stays active,
// playing or paused, and playback goes on.
TEST_F(Transport, ATabChosenWhilePlayingOrPausedStaysChosen) {
  load(steady_song, "one.track");
  load(steady_song, "two.track");
  load(steady_song, "three.track");
  app.activate_document(0);
  app.start_playback();
  step();
  app.activate_document(2);
  play_for(0.25);
  EXPECT_EQ(app.active_document, 2u);
  EXPECT_EQ(app.doc.document.path, scratch / "three.track");
  EXPECT_TRUE(app.play_started);
  // Taken as a base for the last check: a playback that began again at 0 on resuming would reach
  // only about half a beat, below `playing + 0.4`.
  const float playing = beat();
  EXPECT_GT(playing, 0.4f);

  app.toggle_play_pause();
  ASSERT_TRUE(app.player.is_paused());
  app.activate_document(1);
  play_for(0.25);
  EXPECT_EQ(app.active_document, 1u);
  EXPECT_EQ(app.doc.document.path, scratch / "two.track");
  app.toggle_play_pause();
  EXPECT_FALSE(app.player.is_paused());
  play_for(0.25);
  EXPECT_EQ(app.active_document, 1u);
  EXPECT_GT(beat(), playing + 0.4f);
}

TEST_F(Transport, OnARampedSongSeeksAndThePlayheadFollowTheTempoCurve) {
  load(ramped_song);
  app.set_play_position(8.0f);
  app.start_playback();
  ASSERT_TRUE(app.play_started);
  const auto& tempo = app.player.tempo();
  // A ramp of 1 would mean constant tempo, and the checks below would then prove nothing about the
  // curve.
  ASSERT_NE(tempo.ramp, 1.0f);
  const double seconds = ostrel::playback::seconds_of(app.player.position());
  EXPECT_NEAR(seconds, tempo.seconds_at(8.0f), 0.01);
  EXPECT_GT(std::abs(seconds - 8.0), 0.3) << "a constant 60 bpm would start 8 s in";
  EXPECT_NEAR(beat(), 8.0f, beat_tolerance);

  play_for(1.0);
  EXPECT_EQ(app.current_play_beat(), app.player.current_song_beat());
  // One second covers a different number of beats at each point of the ramp, so the expected beat
  // comes from going to seconds, adding 1 and going back.
  EXPECT_NEAR(beat(), tempo.beat_at(tempo.seconds_at(8.0f) + 1.0f), beat_tolerance);

  app.loop_region = std::pair{8.0f, 10.0f};
  app.set_play_position(8.0f);
  float highest = 0.0f;
  // At 60 bpm or faster the two beats of the region take at most 2 s, so 2.5 s of frames include a
  // wrap.
  for (int frame = 0; frame < 150; ++frame) {
    step();
    highest = std::max(highest, beat());
  }
  EXPECT_GT(highest, 9.9f) << "the region plays to its end";
  EXPECT_LT(highest, 10.1f) << "and wraps when the sound reaches it";
}

TEST_F(Transport, WhileTheSheetEditsAMotifOnlyThatMotifPlays) {
  constexpr std::string_view with_motif =
      "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 8\n\n"
      "# Sounds\n\n## a\nsine 1\n\n## b\nsine 1\n\n## beep\nsine 1\n\n# Motifs\n\n## riff\n0 0 1\n1 2 1\n";
  load(with_motif);
  struct Case {
    std::optional<std::string> chosen;
    bool without_sounds;
    std::string sound;
  };
  // A chosen sound is used if the song has it; an unknown one or none falls back to "a", and a
  // song without sounds gets "default". That last case empties the loaded model, so it must stay
  // at the end of the list.
  for (const Case& pick :
       {Case{"b", false, "b"}, Case{"ghost", false, "a"}, Case{std::nullopt, false, "a"}, Case{"b", true, "default"}}) {
    SCOPED_TRACE(pick.sound);
    app.chosen_sound = pick.chosen;
    if (pick.without_sounds) {
      app.model().sounds.clear();
      app.model().own_sounds.clear();
    }
    app.motif_subject = "riff";
    app.start_playback();
    ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
    EXPECT_NEAR(beat(), 0.0f, beat_tolerance);
    // The player gets a document of its own, whose song has the single layer "audition" with the
    // motif at beat 0. The song's own layer "lead" must not sound.
    const auto& sections = app.player.playback()->document->sections;
    const auto* song = sections.songs.get(app.model().song_name);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->layers, std::vector<std::string>{"audition"});
    const auto* layer = sections.layers.get("audition");
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->motifs.size(), 1u);
    EXPECT_EQ(layer->motifs[0].motif, "riff");
    EXPECT_EQ(layer->motifs[0].sound, pick.sound);
    EXPECT_EQ(layer->motifs[0].start, 0.0f);
    EXPECT_FALSE(app.model().sounds.contains("default")) << "the model itself is left alone";
    app.stop_playback();
  }

  // A motif name that does not exist refuses the start instead of playing the whole song.
  app.motif_subject = "gone";
  app.start_playback();
  EXPECT_FALSE(app.play_started);
}

TEST_F(Transport, TheEndBeatIsTheLastNoteOrMotifNoteAnyLayerReaches) {
  constexpr std::string_view layered =
      "# Songs\n\n## tune\n@tempo 120\n@layer one\n@layer two\n\n# Layers\n\n## one\nbeep 0 0 3\nbeep 2 0 1.5\n\n"
      "## two\nmotif riff 6 beep\nmotif missing 1 beep\n\n# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## riff\n0 0 1\n1 2 1.5\n";
  load(layered);
  // Ends are start plus length: the notes reach 0 + 3 and 2 + 1.5, so the later start wins with
  // 3.5.
  EXPECT_EQ(app.end_beat(0), 3.5f);
  // The motif starts at 6 and its last note at 1 within it, for 1.5 beats: 6 + 1 + 1.5 = 8.5. The
  // missing motif adds nothing.
  EXPECT_EQ(app.end_beat(1), 8.5f);
  EXPECT_EQ(app.content_end_beat(), 8.5f);
  // An index past the last layer gives 0, as does a song with no layers below.
  EXPECT_EQ(app.end_beat(7), 0.0f);

  app.model().layers[0].notes.push_back(ostrel::song::Note::flat("beep", std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f));
  EXPECT_EQ(app.end_beat(0), 3.5f) << "a NaN does not win";
  app.model().layers.clear();
  EXPECT_EQ(app.content_end_beat(), 0.0f);
}

TEST_F(Transport, TheExampleSongPlaysWithItsImportedSounds) {
  const std::filesystem::path demo = source_file("examples/demo.track");
  io::load_path(app, demo);
  ASSERT_EQ(app.doc.document.path, demo);
  app.start_playback();
  ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
  const std::vector<float> sound = play_for(1.0);
  EXPECT_NEAR(beat(), 96.0f / 60.0f, beat_tolerance) << "at its own 96 bpm";
  // The beat would advance even in silence, so the samples themselves must show that the imported
  // sounds are heard.
  EXPECT_TRUE(std::ranges::any_of(sound, [](float sample) { return std::abs(sample) > 0.01f; }));
  EXPECT_FALSE(app.play_error);
}

}  // namespace
}  // namespace tavrin::test
