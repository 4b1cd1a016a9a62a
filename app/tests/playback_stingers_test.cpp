/*
 * Checks when queued stingers, jumps and snapshot fades take effect on a transport whose bus is
 * pulled by hand. A test fires the action on the app, then play_for pulls the sound frame by
 * frame. first_sound_frame finds where that sound begins, and bus_frame_after gives the frame it
 * should begin at, counted from the beat where the collected sound starts. The song stays silent
 * before beat 16, so any onset found earlier belongs to a stinger. Time moves only when a test
 * steps a frame or adds to the rig's clock itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ostrel/track/format/float_text.hpp"
#include "playback_rig.hpp"

namespace tavrin::test {
namespace {

// Silent until beat 16, so a stinger is the first sound; two songs for a jump.
constexpr std::string_view quiet_song =
    "# Songs\n\n## tune\n@tempo 120\n@param energy\n@layer lead\n@jump other\n\n## other\n@tempo 120\n@layer late\n\n"
    "# Layers\n\n## lead\nbeep 16 0 1\n\n## late\nbeep 0 5 4\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## hit\n0 12 0.5\n\n## broken\n0 0 1\n\n"
    "# Snapshots\n\n## calm\nenergy 1\nspace 0.2\n";

// Follows from the tempo of 120 that both songs in quiet_song set; the expected onsets are wrong
// if one changes without the other.
constexpr double beats_per_second = 2.0;
// A millisecond of the 48000 Hz bus.
constexpr double one_millisecond = 48.0;

// Bus frames from one beat to a later one at 120 bpm.
double bus_frame_after(float from, float to) {
  // From beat 7.9 to 8 is 0.1 beat, so 0.05 s, or about 2400 bus frames.
  return (to - from) / beats_per_second * ostrel::playback::bus_rate;
}

// The first frame of the sound that is not silence.
std::optional<std::size_t> first_sound_frame(const std::vector<float>& sound) {
  // A sound that rises from zero crosses this threshold slightly after its true start, which the
  // millisecond of tolerance leaves room for.
  const auto loud = std::ranges::find_if(sound, [](float sample) { return std::abs(sample) > 1e-3f; });
  // Tests also use the empty result to assert silence.
  if (loud == sound.end()) return std::nullopt;
  // The samples are interleaved stereo, so halving the index gives the frame whichever channel is
  // loud first: samples 4800 and 4801 are both frame 2400.
  return static_cast<std::size_t>(std::distance(sound.begin(), loud)) / 2;
}

class Stingers : public PlaybackTest {
 protected:
  void SetUp() override {
    load(quiet_song);
    // Clears anything loading left on the status line, so tests can check that a stinger added no
    // message.
    app.status.reset();
  }

  // Starts playback at the beat and asks for the stinger there.
  void trigger_at(float beat, const std::string& motif = "hit") {
    app.set_play_position(beat);
    app.start_playback();
    // A failed ASSERT returns from this helper alone; the calling test goes on to its own checks.
    ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
    app.trigger_stinger(motif);
  }
};

TEST_F(Stingers, AStingerWaitsForTheNextBarLine) {
  struct Case {
    float beat;
    std::uint32_t beats_per_bar;
    float at;
    std::string status;
  };
  // A beat exactly on a bar line takes the next one: 8 in bars of 4 gives 12, and 10 in bars of 5
  // gives 15. A signature of 0 beats acts as bars of one beat, so 2.5 gives 3.
  for (const Case& bar : {Case{7.9f, 4, 8.0f, "Stinger 'hit' at beat 8"}, Case{8.0f, 4, 12.0f, "Stinger 'hit' at beat 12"},
                          Case{2.5f, 0, 3.0f, "Stinger 'hit' at beat 3"}, Case{10.0f, 5, 15.0f, "Stinger 'hit' at beat 15"}}) {
    SCOPED_TRACE(bar.status);
    app.model().signature.beats_per_bar = bar.beats_per_bar;
    trigger_at(bar.beat);
    ASSERT_EQ(app.pending_stingers.size(), 1u);
    EXPECT_EQ(app.pending_stingers[0], (PendingStinger{"hit", bar.at, nullptr}));
    EXPECT_EQ(app.status, bar.status);
    EXPECT_FALSE(app.stinger_player);
    app.stop_playback();
    EXPECT_TRUE(app.pending_stingers.empty()) << "stopping drops queued stingers";
  }
}

TEST_F(Stingers, AStingerAskedForAtBeat7Point9SoundsOnTheBarLine) {
  trigger_at(7.9f);
  // Eighteen frames carry playback from beat 7.9 to 8.5, past the bar line but well short of the
  // song's own first note.
  const std::vector<float> sound = play_for(0.3);
  EXPECT_TRUE(app.pending_stingers.empty()) << "handed to the mixer once rendered";
  EXPECT_FALSE(app.stinger_player) << "it plays inside the song's mix";
  const auto onset = first_sound_frame(sound);
  ASSERT_TRUE(onset) << "the stinger is silent";
  // The song is silent until beat 16: the first sound is the stinger, 0.05 s on.
  EXPECT_NEAR(static_cast<double>(*onset), bus_frame_after(7.9f, 8.0f), one_millisecond);
}

// Once the song has played a while its stingers are rendered ahead: one fired then
// goes to the mixer at once, with no render to wait for, and starts on the bar line.
TEST_F(Stingers, AStingerRenderedAheadGoesToTheMixerAtOnce) {
  app.start_playback();
  ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
  // Keeps everything pulled since beat 0, before and after the trigger, so the onset can be
  // measured from beat 0.
  std::vector<float> sound;
  // At most 300 frames is 5 s, or beat 10. With the 4.4 beats played after the trigger the test
  // ends by beat 14.4, before the song's own note could be taken for the stinger.
  for (int frame = 0; frame < 300 && !app.prepared_stingers; ++frame) {
    const std::vector<float> part = step();
    sound.insert(sound.end(), part.begin(), part.end());
  }
  ASSERT_TRUE(app.prepared_stingers) << "the stingers were never rendered ahead";
  // At beat 5.3 this gives 4 + 4 = 8, and exactly on 8 it gives 12, the same rule as for queued
  // stingers. Without a mix beat the NaN makes the checks below fail.
  const float bar_line = std::floor(app.player.current_mix_beat().value_or(NAN) / 4.0f) * 4.0f + 4.0f;
  app.trigger_stinger("hit");
  EXPECT_TRUE(app.pending_stingers.empty()) << "nothing left to render";
  EXPECT_EQ(app.status, "Stinger 'hit' at beat " + ostrel::track::format::trim_float(bar_line));
  // 2.2 s is 4.4 beats, more than a whole bar, so the bar line falls inside it wherever the
  // trigger came.
  const std::vector<float> after = play_for(2.2);
  sound.insert(sound.end(), after.begin(), after.end());
  const auto onset = first_sound_frame(sound);
  ASSERT_TRUE(onset) << "the stinger is silent";
  EXPECT_NEAR(static_cast<double>(*onset), bus_frame_after(0.0f, bar_line), one_millisecond);
}

// A stinger whose render ended after its bar line had passed waits for the next bar
// line rather than sounding off the beat.
TEST_F(Stingers, AStingerRenderedTooLateForItsBarLineTakesTheNext) {
  app.set_play_position(8.5f);
  app.start_playback();
  ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
  auto render = std::make_shared<BackgroundJob<StingerSound>>();
  // A constant level passes the onset threshold at its first sample, so the measured onset is the
  // start itself.
  render->start([] { return StingerSound(std::vector<float>(2 * 4410, 0.5f)); });
  // Queued directly for beat 8 while playback starts at 8.5, so its bar line has already passed.
  // The next is 12, which is 3.5 beats or 84000 frames on.
  app.pending_stingers.push_back({"hit", 8.0f, render});
  const auto onset = first_sound_frame(play_for(2.0));
  ASSERT_TRUE(onset) << "the stinger is silent";
  EXPECT_NEAR(static_cast<double>(*onset), bus_frame_after(8.5f, 12.0f), one_millisecond);
}

TEST_F(Stingers, WhileStoppedAStingerPlaysAtOnceAndPausedOnesWait) {
  app.trigger_stinger("hit");
  EXPECT_TRUE(app.stinger_player);
  EXPECT_TRUE(app.pending_stingers.empty());
  EXPECT_FALSE(app.status) << "no message on success";
  const std::vector<float> sound = play_for(0.1);
  EXPECT_TRUE(std::ranges::any_of(sound, [](float sample) { return std::abs(sample) > 1e-3f; }));
  play_for(1.0);  // until it has died away

  trigger_at(6.0f);
  app.toggle_play_pause();
  app.trigger_stinger("hit");
  ASSERT_EQ(app.pending_stingers.size(), 2u);
  EXPECT_EQ(app.pending_stingers[1].beat, 8.0f) << "the bar after the paused beat";
  // If it were running, 1.5 s would take playback from beat 6 to 9, past the bar line both
  // stingers wait for.
  EXPECT_FALSE(first_sound_frame(play_for(1.5))) << "the paused playback does not reach them";
  app.toggle_play_pause();
  const std::vector<float> resumed = play_for(1.1);
  EXPECT_TRUE(app.pending_stingers.empty());
  const auto onset = first_sound_frame(resumed);
  ASSERT_TRUE(onset);
  // The resumed sound is collected separately from the paused silence, so beat 8 is 1 s, or 48000
  // frames, into it.
  EXPECT_NEAR(static_cast<double>(*onset), bus_frame_after(6.0f, 8.0f), one_millisecond) << "on the bar line";

  app.stop_playback();
  EXPECT_FALSE(first_sound_frame(play_for(0.1))) << "stopping stops the stingers";
}

TEST_F(Stingers, StingersQueuedForOneBarAllStartOnIt) {
  trigger_at(7.9f);
  // Asking for the same motif twice makes two entries; duplicates are not merged.
  app.trigger_stinger("hit");
  ASSERT_EQ(app.pending_stingers.size(), 2u);
  const std::vector<float> sound = play_for(0.3);
  EXPECT_TRUE(app.pending_stingers.empty());
  const auto onset = first_sound_frame(sound);
  ASSERT_TRUE(onset);
  EXPECT_NEAR(static_cast<double>(*onset), bus_frame_after(7.9f, 8.0f), one_millisecond);
}

TEST_F(Stingers, AnUnknownMotifDoesNothingAndAFailedRenderSaysSo) {
  app.play_stinger("nothing such");
  EXPECT_FALSE(app.stinger_player);
  EXPECT_FALSE(app.status);

  // The song does define the motif "broken", so the lookup succeeds and the failure comes from the
  // sound "ghost", which it does not define.
  ostrel::song::MotifInstance broken;
  broken.motif = "broken";
  broken.sound = "ghost";
  app.model().layers[0].motifs.push_back(broken);
  app.play_stinger("broken");
  EXPECT_FALSE(app.stinger_player);
  ASSERT_TRUE(app.status);
  EXPECT_TRUE(app.status->starts_with("Stinger failed: ")) << *app.status;
  EXPECT_NE(app.status->find("ghost"), std::string::npos) << *app.status;
}

TEST_F(Stingers, WithoutSoundAStingerIsSilentAndAJumpSaysWhy) {
  app.audio.reset();
  app.play_stinger("hit");
  EXPECT_FALSE(app.stinger_player);
  EXPECT_FALSE(app.status);
  app.trigger_jump(0);
  EXPECT_EQ(app.status, "audio system not available");
}

TEST_F(Stingers, AJumpFiredByHandMovesThePlayerAndTheEditorFollows) {
  app.start_playback();
  play_for(0.2);
  // The song has a single jump, at index 0. An index out of range leaves the current song in
  // place.
  app.trigger_jump(5);
  EXPECT_EQ(app.status, "no jump at index 5") << "the refusal shows on the status line";
  EXPECT_FALSE(app.play_error);
  EXPECT_EQ(app.model().song_name, "tune");

  app.trigger_jump(0);
  EXPECT_EQ(app.status, "Jumped via jump 0");
  // Gives the editor a frame to take up the song the player moved to before its name is read.
  step();
  EXPECT_EQ(app.model().song_name, "other");
  EXPECT_TRUE(app.play_started);
}

TEST_F(Stingers, ASnapshotFadeReachesItsValuesAtItsEnd) {
  app.param_values["energy"] = 0.0f;
  app.model().params["space"] = 0.6f;  // no live value: the song's own is the start
  app.fade_seconds = 1.0f;
  app.apply_mix_snapshot("calm");
  ASSERT_TRUE(app.param_fade);
  // Half of the one-second fade, with no frame run: energy is halfway from 0 to 1, and space
  // halfway from 0.6 to 0.2.
  now += std::chrono::milliseconds(500);
  EXPECT_TRUE(app.advance_param_fade()) << "a running fade asks for the next frame";
  EXPECT_FLOAT_EQ(app.param_values["energy"], 0.5f);
  EXPECT_FLOAT_EQ(app.param_values["space"], 0.4f);
  EXPECT_FLOAT_EQ(app.player.param_overrides()["energy"], 0.5f);

  // Forty frames add about 0.67 s to the 0.5 s already passed, which is beyond the fade's one
  // second.
  for (int frame = 0; frame < 40; ++frame) step();  // past its end, through the editor's frames
  EXPECT_FALSE(app.param_fade);
  EXPECT_FLOAT_EQ(app.param_values["energy"], 1.0f);
  EXPECT_FLOAT_EQ(app.param_values["space"], 0.2f);
  EXPECT_FLOAT_EQ(app.player.param_overrides()["energy"], 1.0f);
  EXPECT_FLOAT_EQ(app.player.param_overrides()["space"], 0.2f);
}

TEST_F(Stingers, AFadeOfNoLengthJumpsToTheSnapshotInOneFrame) {
  // NaN needs its own case because every ordered comparison with it is false, so a plain test for
  // zero or less would not catch it.
  for (const float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // Set back on each pass, so the final 1 cannot be left over from the pass before.
    app.param_values["energy"] = 0.0f;
    app.fade_seconds = seconds;
    app.apply_mix_snapshot("calm");
    EXPECT_FALSE(app.advance_param_fade());
    EXPECT_FALSE(app.param_fade);
    EXPECT_EQ(app.param_values["energy"], 1.0f);
  }
  app.apply_mix_snapshot("no such snapshot");
  EXPECT_FALSE(app.param_fade);
}

}  // namespace
}  // namespace tavrin::test
