/*
 * Drives a SongPlayer through short text programs and checks both its state and the sound it puts
 * on the bus. Playback moves on as a test pulls the bus, while finished renders and song changes
 * are taken up in update, so the tests alternate the two and read the player in between. Next
 * songs render on another thread; the rig's update_until_rendered waits for them, which keeps the
 * outcome independent of thread timing. At 240 bpm a beat is 11025 mixer frames, and the levels
 * 0.1 for song a and 0.3 for song b tell which one is heard.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "signal_measure.hpp"
#include "song_player_rig.hpp"

namespace ostrel::track::player::song_player {
namespace {

using testing::PlayerRig;

// The text with the first `what` replaced by `with`.
std::string replaced(std::string_view text, std::string_view what, std::string_view with) {
  std::string out(text);
  // If the wanted text is absent, find gives npos and replace throws std::out_of_range, so a
  // program that no longer matches fails its test instead of running unchanged.
  out.replace(out.find(what), what.size(), with);
  return out;
}

// Two songs of 4 beats at 240 bpm (44100 frames each); a's end goes on to b.
constexpr std::string_view two_songs = R"(# Songs

## a
@tempo 240
@length 4
@layer la
@jump b

## b
@tempo 240
@length 4
@layer lb

# Layers

## la
sine 0 10 4

## lb
sine 0 30 4
)";

TEST(SongPlayer, PlayStartsTheEntrySongOnASinkOfTheBus) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(two_songs, "a")));
  EXPECT_EQ(rig.song(), "a");
  EXPECT_TRUE(rig.player.is_playing());
  EXPECT_EQ(rig.player.playback()->rng, initial_random_state);
  // Four beats at 240 bpm last 4 * 60 / 240 = 1 second.
  EXPECT_EQ(rig.player.playback()->song_end, std::chrono::seconds(1));
  const auto out = rig.pull(4800);
  // The span counts interleaved samples, so this looks at frames 1000 to 2999 and leaves out the
  // very start. Pitch 10 comes out as level 0.1.
  EXPECT_NEAR(testing::peak(std::span(out).subspan(2000, 4000)), 0.1f, 1e-3f);
  EXPECT_GT(rig.player.position(), std::chrono::milliseconds(90));
  EXPECT_EQ(rig.player.layer_levels().size(), 1u);
}

TEST(SongPlayer, AnUnknownEntrySongIsReportedAndLeavesNoOutput) {
  PlayerRig rig;
  const auto played = rig.player.play(rig.audio, PlayerRig::program(two_songs, "nowhere"));
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error().message(), "unknown song 'nowhere'");
  EXPECT_EQ(rig.song(), "nowhere");
  EXPECT_FALSE(rig.player.is_playing());
}

TEST(SongPlayer, WithoutAnOutputDeviceAPlayCannotCreateItsSink) {
  PlayerRig rig;
  auto none = system::SoundSystem::without_output();
  const auto played = rig.player.play(none, PlayerRig::program(two_songs, "a"));
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error().message(), "could not create sink");
  EXPECT_FALSE(rig.player.is_playing());
  EXPECT_EQ(rig.player.position(), playback::Duration::zero());
  EXPECT_TRUE(rig.player.layer_levels().empty());
}

TEST(SongPlayer, ASongWithNothingAudibleEndsAtItsFirstUpdate) {
  PlayerRig rig;
  // The muted layer renders to an empty buffer slot, so the song has a length of 4 beats but no
  // sound, and its end is set at zero rather than at the length.
  constexpr std::string_view silent = "# Songs\n\n## quiet\n@length 4\n@layer empty\n\n# Layers\n\n## empty\n@mute true\nsine 0 10 4\n";
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(silent, "quiet")));
  EXPECT_FALSE(rig.player.is_playing());
  EXPECT_EQ(rig.player.playback()->song_end, playback::Duration::zero());
  ASSERT_TRUE(rig.player.update(rig.audio));
  EXPECT_FALSE(rig.player.playback());
}

TEST(SongPlayer, AnEndOfSongJumpHandsOverAtExactlyTheEndFrame) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(two_songs, "a")));
  // The position seen by the update that adopts b is where a's mixer stopped.
  std::uint64_t last_seen_in_a = 0;
  // A block of 1024 bus frames is about 941 mixer frames, so the 47th block runs past the end at
  // 44100. The limit of 60000 ends the loop if the change to b never comes.
  for (std::size_t done = 0; rig.song() == "a" && done < PlayerRig::bus_frames_for(60000); done += 1024) {
    rig.pull(1024);
    // Read between the pull and the update, because the update that adopts b also restarts the
    // clock. Rounding turns the nanosecond position back into a whole frame number.
    last_seen_in_a = static_cast<std::uint64_t>(std::llround(playback::seconds_of(rig.player.position()) * 44100.0));
    rig.update_until_rendered();
  }
  ASSERT_EQ(rig.song(), "b");
  // The outgoing mixer stopped at its end frame: it handed over 0 frames late.
  EXPECT_EQ(last_seen_in_a, 44100u);
  EXPECT_EQ(rig.player.playback()->song_end, std::chrono::seconds(1));
  EXPECT_TRUE(rig.player.is_playing());
  const auto out = rig.pull(4800);
  EXPECT_NEAR(testing::peak(out), 0.3f, 1e-3f);
}

TEST(SongPlayer, PlaysConditionsFollowTheEndsOfTheSong) {
  PlayerRig rig;
  // The first jump whose condition holds is taken. After one end of a, plays is 1 and a repeats;
  // after the second it is 2, the condition fails and b follows.
  const std::string text = replaced(two_songs, "@jump b", "@jump a if plays < 2\n@jump b");
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(text, "a")));
  // Each new song, or the same one again, starts its clock afresh.
  std::vector<std::string> songs{"a"};
  playback::Duration last = playback::Duration::zero();
  rig.play_until(
      [&] {
        // A repeat of a keeps the same name, so a new start is recognised by the position falling
        // below the one seen after the previous block.
        if (rig.player.position() < last) songs.push_back(rig.song());
        last = rig.player.position();
        return rig.song() == "b";
      },
      PlayerRig::bus_frames_for(44100 * 3));
  EXPECT_EQ(songs, (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_EQ(rig.player.playback()->plays.at("a"), 2u);
}

TEST(SongPlayer, RandomConditionsDrawFromThePlaybacksGenerator) {
  struct Case {
    std::string condition;
    std::string next;
  };
  // The two thresholds enclose the same draw: it is below 0.88, so b is taken, but not below 0.87,
  // so the unconditional jump to a is.
  for (const Case& c : {Case{"if random < 0.88", "b"}, Case{"if random < 0.87", "a"}}) {
    PlayerRig rig;
    const std::string text = replaced(two_songs, "@jump b", "@jump b " + c.condition + "\n@jump a");
    ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(text, "a")));
    rig.play_until([&] { return rig.player.playback()->plays.count("a") > 0; }, PlayerRig::bus_frames_for(44100));
    // Both cases expect this state, so the condition's outcome does not change what is drawn. As a
    // fraction of 2^32 it is about 0.8795, between the two thresholds.
    EXPECT_EQ(rig.player.playback()->rng, 0xE124B63Au);
    // The name cannot tell a restarted a from the first one, but a clock back under half a second
    // can.
    rig.play_until([&] { return rig.player.position() < std::chrono::milliseconds(500); },
                   PlayerRig::bus_frames_for(44100));
    EXPECT_EQ(rig.song(), c.next) << c.condition;
  }
}

// Beats are a quarter of a second here: the first jump-at lies at 2 s, and the second, at beat 24,
// lands on its own beat. Song a has no end-of-song jump, so a change of song or a further render
// comes from a jump-at.
constexpr std::string_view with_jump_at = R"(# Songs

## a
@tempo 240
@length 32
@layer la
@jump-at 8 b
@jump-at 24 a 24

## b
@tempo 240
@length 4
@layer lb

# Layers

## la
sine 0 10 32

## lb
sine 0 30 4
)";

TEST(SongPlayer, AJumpAtFiresWhenPlaybackReachesIt) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(with_jump_at, "a")));
  ASSERT_TRUE(rig.play_until([&] { return rig.song() == "b"; }, PlayerRig::bus_frames_for(44100 * 3)));
  // The rig checks after each block of 1024 bus frames, about 21 ms, so b can already have played
  // a little when the change is noticed.
  EXPECT_NEAR(rig.player.position().count() / 1e9, 0.0, 0.05);
}

TEST(SongPlayer, StartingPastAJumpAtDoesNotTakeIt) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play_at(rig.audio, PlayerRig::program(with_jump_at, "a"), 20.0f));
  // Beat 8 lies before the start at beat 20 and is marked as fired from the outset; beat 24 is
  // still ahead.
  EXPECT_EQ(rig.player.playback()->fired, (std::vector<bool>{true, false}));
  rig.play_until([] { return false; }, PlayerRig::bus_frames_for(11025));
  EXPECT_EQ(rig.song(), "a");
}

TEST(SongPlayer, AJumpAtIntoItsOwnSongAtItsOwnBeatFiresOnce) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play_at(rig.audio, PlayerRig::program(with_jump_at, "a"), 23.0f));
  // Taken after the start, so that the render of the entry song does not count.
  const int before = rig.renderer->song_renders;
  // Three beats from 23 lead past 24. Landing on 24 must leave that jump-at marked as fired, or it
  // would be taken again and again, with a new render each time.
  rig.play_until([] { return false; }, PlayerRig::bus_frames_for(11025 * 3));
  EXPECT_EQ(rig.renderer->song_renders - before, 1);
  EXPECT_EQ(rig.song(), "a");
  EXPECT_EQ(rig.player.playback()->fired, (std::vector<bool>{true, true}));
}

TEST(SongPlayer, AFailedRenderOfAJumpTargetChangesNothing) {
  PlayerRig rig;
  // Both the layer's heading and its use are renamed, so the program resolves and the failure
  // comes from the renderer, which refuses this name.
  const std::string text = replaced(replaced(two_songs, "## lb", "## broken"), "@layer lb", "@layer broken");
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(text, "a")));
  const std::uint32_t rng = rig.player.playback()->rng;
  const auto jumped = rig.player.trigger_jump(rig.audio, 0);
  ASSERT_FALSE(jumped);
  EXPECT_EQ(jumped.error().message(), "unknown sound 'missing'");
  EXPECT_EQ(rig.song(), "a");
  // A jump that fails must not use up a random draw, or later random conditions would turn out
  // differently.
  EXPECT_EQ(rig.player.playback()->rng, rng);
  EXPECT_TRUE(rig.player.is_playing());
  EXPECT_NEAR(rig.pull(4800)[2 * 2400], 0.1f, 1e-3f);
}

TEST(SongPlayer, AJumpByHandThatCannotBeTakenLeavesTheSong) {
  struct Case {
    std::string text;
    std::size_t index;
    std::string message;
  };
  const Case cases[] = {
      {std::string(two_songs), 3, "no jump at index 3"},
      {replaced(two_songs, "@jump b", "@jump b via nothing sound sine"), 0, "unknown motif 'nothing'"},
  };
  for (const Case& c : cases) {
    PlayerRig rig;
    ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(c.text, "a")));
    const auto jumped = rig.player.trigger_jump(rig.audio, c.index);
    ASSERT_FALSE(jumped);
    EXPECT_EQ(jumped.error().message(), c.message);
    EXPECT_EQ(rig.song(), "a");
  }
}

TEST(SongPlayer, TheTransitionOfAJumpByHandSoundsWholeOnTheNewMix) {
  PlayerRig rig;
  std::string text = replaced(two_songs, "@jump b", "@jump b 1 via rise sound sine");
  text += "\n# Motifs\n\n## rise\n0 20 1\n";
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(text, "a")));
  rig.pull(2400);
  ASSERT_TRUE(rig.player.trigger_jump(rig.audio, 0));
  EXPECT_EQ(rig.song(), "b");
  // b from beat 1 (its level 0.3) with the transition's 0.2 over its first beat.
  const auto out = rig.pull(PlayerRig::bus_frames_for(11025 + 2000));
  EXPECT_NEAR(out[2 * 2000], 0.5f, 2e-3f);
  // This is 1000 mixer frames after the one-beat transition has ended, so b's 0.3 is left alone.
  EXPECT_NEAR(out[2 * PlayerRig::bus_frames_for(11025 + 1000)], 0.3f, 2e-3f);
}

TEST(SongPlayer, FiringATransitionWhileNothingPlaysDoesNothing) {
  PlayerRig rig;
  // No program is loaded, so the motif named here exists nowhere; the call still succeeds rather
  // than reporting it as unknown.
  EXPECT_TRUE(rig.player.fire_transition({"rise", "sine"}));
}

TEST(SongPlayer, AfterTheLastSongALoopingLayerLetsTheOutputEnd) {
  PlayerRig rig;
  constexpr std::string_view looping = "# Songs\n\n## a\n@tempo 240\n@length 4\n@layer loop\n\n# Layers\n\n## loop\n@loop 1\nsine 0 10 1\n";
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(looping, "a")));
  // The playback goes away at the song's end, 44100 mixer frames in, and the output ends
  // separately after it. A looping layer has no end of its own, so the second wait shows that its
  // sound is let go too.
  ASSERT_TRUE(rig.play_until([&] { return !rig.player.playback(); }, PlayerRig::bus_frames_for(50000)));
  EXPECT_TRUE(rig.play_until([&] { return !rig.player.is_playing(); }, 8192));
}

TEST(SongPlayer, AFailedNextSongRenderIsReportedOnceAndTheSongPlaysOut) {
  PlayerRig rig;
  std::string text = replaced(two_songs, "@layer lb", "@layer broken");
  // The text ends inside the Layers section, so the appended heading becomes another layer there.
  text += "\n## broken\nsine 0 30 4\n";
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(text, "a")));
  int errors = 0;
  for (std::size_t done = 0; done < PlayerRig::bus_frames_for(60000); done += 1024) {
    rig.pull(1024);
    // The result is that of the update which took up the finished render, so the failure is seen
    // here and is not covered by a later success.
    if (!rig.update_until_rendered()) ++errors;
  }
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(rig.song(), "a");
  // With no next song to hand over to, the end is cleared and the mixer runs until its layers are
  // used up.
  EXPECT_FALSE(rig.player.playback()->song_end);
  EXPECT_FALSE(rig.player.is_playing());
}

TEST(SongPlayer, ANextSongThreadThatEndsWithoutAWordLetsTheSongPlayOut) {
  PlayerRig rig;
  const std::string text = replaced(two_songs, "@layer lb", "@layer thrower") + "\n## thrower\nsine 0 30 4\n";
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(text, "a")));
  for (std::size_t done = 0; done < PlayerRig::bus_frames_for(60000); done += 1024) {
    rig.pull(1024);
    // An exception on the render thread is not passed on as an error, unlike a render that returns
    // one: each update succeeds.
    ASSERT_TRUE(rig.update_until_rendered());
  }
  EXPECT_EQ(rig.song(), "a");
  EXPECT_FALSE(rig.player.playback()->song_end);
  EXPECT_FALSE(rig.player.is_playing());
}

TEST(SongPlayer, TheSongEndNeverWaitsForTheNextSongsRender) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(two_songs, "a")));
  // Set once a has started, so that it is b's render that waits. The renderer gives up waiting
  // after five seconds, which keeps a failing test from hanging.
  rig.renderer->hold = true;
  rig.pull(PlayerRig::bus_frames_for(48000));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig.player.update(rig.audio));
  ASSERT_TRUE(rig.player.update(rig.audio));
  // An update that waited for the held render would take up to those five seconds, well over this
  // limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_TRUE(rig.rendering_next());
  EXPECT_EQ(rig.song(), "a");
  rig.renderer->hold = false;
  ASSERT_TRUE(rig.play_until([&] { return rig.song() == "b"; }, 4096));
}

TEST(SongPlayer, ATempoBoundToAParamDrivesTheOutputSpeed) {
  struct Case {
    float param;
    double speed;
  };
  constexpr std::string_view bound = "# Songs\n\n## a\n@tempo param pace 1\n@length 20\n@layer la\n\n# Layers\n\n## la\nsine 0 10 20\n";
  // Speeds are kept between 0.05 and 8: zero and NaN give the lower bound, 1e30 the upper. One
  // second of bus is pulled, so the position in seconds equals the speed.
  for (const Case c : {Case{2.0f, 2.0}, Case{0.5f, 0.5}, Case{0.0f, 0.05}, Case{std::numeric_limits<float>::quiet_NaN(), 0.05}, Case{1e30f, 8.0}}) {
    PlayerRig rig;
    rig.player.param_overrides()["pace"] = c.param;
    ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(bound, "a")));
    ASSERT_TRUE(rig.player.update(rig.audio));
    rig.pull(48000);
    // The converter reads a little ahead of what it has given out.
    EXPECT_NEAR(playback::seconds_of(rig.player.position()), c.speed, 0.03 * c.speed + 0.04) << c.param;
  }
}

TEST(SongPlayer, AStartSetsItsPlaceAndVolumeBeforeTheFirstSample) {
  PlayerRig rig;
  PlayStart from;
  from.time = std::chrono::milliseconds(500);
  from.master_volume = 0.5f;
  ASSERT_TRUE(rig.player.start(rig.audio, PlayerRig::program(two_songs, "b"), from));
  EXPECT_EQ(rig.player.master_volume(), 0.5f);
  const auto out = rig.pull(1024);
  // Song b's 0.3 at half volume is 0.15. Frame 500 is about 10 ms in, early enough to show a
  // volume that was applied late.
  EXPECT_NEAR(out[2 * 500], 0.15f, 1e-3f);
  EXPECT_GE(rig.player.position(), std::chrono::milliseconds(500));
}

TEST(SongPlayer, PositionIsTheMixersLessTheDeviceLatency) {
  PlayerRig rig(system::StreamConfig{2, 48000, 8192});
  constexpr std::string_view long_song = "# Songs\n\n## a\n@length 16\n@layer la\n\n# Layers\n\n## la\nsine 0 10 16\n";
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(long_song, "a")));
  rig.pull(4800);
  // The 4800 frames pulled are fewer than the 8192 of latency, so the difference would be negative
  // and the position is held at zero.
  EXPECT_EQ(rig.player.position(), playback::Duration::zero());
  rig.pull(PlayerRig::bus_frames_for(88200) - 4800);
  const double seconds = playback::seconds_of(rig.player.position());
  EXPECT_NEAR(seconds, 2.0 - 8192.0 / 48000.0, 0.02);
  // The song names no tempo and runs at 120 bpm, two beats a second.
  EXPECT_NEAR(rig.player.current_song_beat().value(), seconds * 2.0, 1e-3);
}

// The meters keep what the mixer last published; the levels are read as none while
// nothing sounds.
TEST(SongPlayer, LevelsFallToNothingWhileNothingSounds) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(two_songs, "a")));
  rig.pull(4800);
  EXPECT_GT(rig.player.master_levels().peak, 0.05f);
  ASSERT_EQ(rig.player.layer_levels().size(), 1u);
  EXPECT_GT(rig.player.layer_levels()[0].rms, 0.05f);

  rig.player.pause();
  rig.pull(4800);
  EXPECT_EQ(rig.player.master_levels(), mixer::Levels{});
  EXPECT_TRUE(rig.player.layer_levels().empty());

  rig.player.resume();
  rig.pull(4800);
  EXPECT_GT(rig.player.master_levels().peak, 0.05f);

  // Song b ends the program; once its sound has run out, nothing plays.
  for (int round = 0; round < 40 && rig.player.is_playing(); ++round) {
    (void)rig.player.update(rig.audio);
    // Forty rounds of a tenth of a second allow 4 s, ample for two songs of one second each.
    rig.pull(4800);
  }
  ASSERT_FALSE(rig.player.is_playing());
  EXPECT_EQ(rig.player.master_levels(), mixer::Levels{});
  EXPECT_TRUE(rig.player.layer_levels().empty());
}

TEST(SongPlayer, ControlsOfThePlayer) {
  PlayerRig rig;
  rig.player.param_overrides()["mood"] = 0.3f;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(two_songs, "a")));
  rig.player.set_master_volume(-1.0f);
  EXPECT_EQ(rig.player.master_volume(), 0.0f);
  // These frames are thrown away, so sound still on its way when the volume changed is not
  // measured. The volume of -1 was raised to 0, hence the silence that follows.
  rig.pull(2048);
  EXPECT_EQ(testing::peak(rig.pull(4096)), 0.0f);
  rig.player.pause();
  EXPECT_TRUE(rig.player.is_paused());
  rig.player.resume();
  EXPECT_FALSE(rig.player.is_paused());
  rig.player.stop();
  EXPECT_FALSE(rig.player.playback());
  EXPECT_FALSE(rig.player.is_playing());
  // Stopping drops the playback but keeps the overrides, which belong to the player and were set
  // before anything played.
  EXPECT_EQ(rig.player.param_overrides().at("mood"), 0.3f);
}

}  // namespace
}  // namespace ostrel::track::player::song_player
