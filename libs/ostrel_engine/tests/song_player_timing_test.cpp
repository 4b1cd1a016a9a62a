// Live playback on the beat: whatever changes what plays at a musical position (a
// jump-at, a song's end, a stinger, a loop region) is heard at that position's very
// frame in the sound the bus gives, however seldom the player is updated.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "song_player_rig.hpp"

namespace ostrel::track::player::song_player::timing {
namespace {

using testing::PlayerRig;

// Within a millisecond of the 48000 Hz bus.
constexpr double one_millisecond = 48.0;

std::string with_tempo(std::string text, float bpm) {
  const std::string marker = "@tempo 0";
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
    text.replace(at, marker.size(), "@tempo " + std::to_string(bpm));
  }
  return text;
}

// The text with the first `what` replaced by `with`.
std::string replaced(std::string_view text, std::string_view what, std::string_view with) {
  std::string out(text);
  out.replace(out.find(what), what.size(), with);
  return out;
}

// The bus frame of a beat at a steady tempo.
double bus_frame_of(float beat, float bpm) { return beat * 60.0 / bpm * playback::bus_rate; }

// Left samples of the sound, from the first to reach the level on.
std::optional<std::size_t> first_reaching(const std::vector<float>& sound, float level, std::size_t from = 0) {
  for (std::size_t frame = from; 2 * frame < sound.size(); ++frame) {
    if (sound[2 * frame] >= level) return frame;
  }
  return std::nullopt;
}

// Pulls the bus in blocks of the given size (a device buffer, or the time between two
// frames of a slow window), updating the player after each, for that many frames.
std::vector<float> play(PlayerRig& rig, std::size_t frames, std::size_t block) {
  std::vector<float> sound;
  for (std::size_t done = 0; done < frames; done += block) {
    const std::vector<float> part = rig.pull(block, std::min<std::size_t>(block, 1024));
    sound.insert(sound.end(), part.begin(), part.end());
    rig.update_until_rendered();
  }
  return sound;
}

struct Pace {
  float bpm;
  std::size_t block;
};
// Fast and throttled updates, at two tempos.
constexpr Pace paces[] = {{96.0f, 256}, {96.0f, 8192}, {150.0f, 800}, {150.0f, 8192}};

// Song a at level 0.1 with a jump-at at beat 8 into song b, at level 0.3.
constexpr std::string_view jump_at_songs = R"(# Songs

## a
@tempo 0
@length 32
@param go 1
@layer la
@jump-at 8 b if go > 0.5

## b
@tempo 0
@length 32
@layer lb

# Layers

## la
sine 0 10 32

## lb
sine 0 30 32
)";

TEST(SongPlayerTiming, AJumpAtIsHeardAtItsBeatsFrame) {
  for (const Pace pace : paces) {
    SCOPED_TRACE(std::to_string(pace.bpm) + " bpm, updates every " + std::to_string(pace.block) + " frames");
    PlayerRig rig;
    ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(with_tempo(std::string(jump_at_songs), pace.bpm), "a")));
    const std::vector<float> sound = play(rig, static_cast<std::size_t>(bus_frame_of(10.0f, pace.bpm)), pace.block);
    EXPECT_EQ(rig.song(), "b");
    const auto switched = first_reaching(sound, 0.2f);
    ASSERT_TRUE(switched);
    EXPECT_NEAR(static_cast<double>(*switched), bus_frame_of(8.0f, pace.bpm), one_millisecond);
  }
}

TEST(SongPlayerTiming, AParamChangedAfterTheJumpWasPreparedStillDecidesIt) {
  struct Case {
    float before;
    float after;
    bool jumps;
  };
  for (const Case c : {Case{0.0f, 1.0f, true}, Case{1.0f, 0.0f, false}}) {
    SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after));
    PlayerRig rig;
    rig.player.param_overrides()["go"] = c.before;
    ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(with_tempo(std::string(jump_at_songs), 120.0f), "a")));
    // Beat 7.5: the target is ready in the mixer, cued for beat 8.
    std::vector<float> sound = play(rig, static_cast<std::size_t>(bus_frame_of(7.5f, 120.0f)), 1024);
    ASSERT_TRUE(rig.player.cued_jump());
    ASSERT_TRUE(rig.player.cued_jump()->prepared);
    rig.player.param_overrides()["go"] = c.after;
    const std::vector<float> rest = play(rig, static_cast<std::size_t>(bus_frame_of(2.5f, 120.0f)), 1024);
    sound.insert(sound.end(), rest.begin(), rest.end());
    EXPECT_EQ(rig.song(), c.jumps ? "b" : "a");
    const auto switched = first_reaching(sound, 0.2f);
    EXPECT_EQ(switched.has_value(), c.jumps);
    if (switched) {
      EXPECT_NEAR(static_cast<double>(*switched), bus_frame_of(8.0f, 120.0f), one_millisecond);
    } else {
      EXPECT_EQ(rig.player.playback()->fired, std::vector<bool>{true}) << "the jump-at is spent";
    }
  }
}

TEST(SongPlayerTiming, ASongsEndJumpIsHeardAtItsEndFrame) {
  const std::string ends = replaced(replaced(jump_at_songs, "@jump-at 8 b if go > 0.5", "@jump b"), "@length 32", "@length 8");
  for (const Pace pace : paces) {
    SCOPED_TRACE(std::to_string(pace.bpm) + " bpm, updates every " + std::to_string(pace.block) + " frames");
    PlayerRig rig;
    ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(with_tempo(ends, pace.bpm), "a")));
    const std::vector<float> sound = play(rig, static_cast<std::size_t>(bus_frame_of(10.0f, pace.bpm)), pace.block);
    EXPECT_EQ(rig.song(), "b");
    const auto switched = first_reaching(sound, 0.2f);
    ASSERT_TRUE(switched);
    EXPECT_NEAR(static_cast<double>(*switched), bus_frame_of(8.0f, pace.bpm), one_millisecond);
  }
}

// A short note at beat 4 and a louder one at beat 9; the rest is silence.
constexpr std::string_view onsets_song = R"(# Songs

## a
@tempo 0
@length 16
@layer la

# Layers

## la
sine 4 50 0.25
sine 9 80 0.25
)";

TEST(SongPlayerTiming, ALoopRegionRepeatsToTheFrame) {
  for (const Pace pace : paces) {
    SCOPED_TRACE(std::to_string(pace.bpm) + " bpm, updates every " + std::to_string(pace.block) + " frames");
    PlayerRig rig(system::StreamConfig{2, 48000, 1024});
    PlayStart from;
    from.beat = 3.0f;
    from.loop = BeatRegion{4.0f, 8.0f};
    ASSERT_TRUE(rig.player.start(rig.audio, PlayerRig::program(with_tempo(std::string(onsets_song), pace.bpm), "a"), from));
    const double period = bus_frame_of(4.0f, pace.bpm);
    const std::size_t frames = static_cast<std::size_t>(bus_frame_of(1.0f, pace.bpm) + 10.5 * period);
    std::vector<float> sound;
    float lowest_beat = 100.0f;
    for (std::size_t done = 0; done < frames; done += pace.block) {
      const std::vector<float> part = play(rig, pace.block, pace.block);
      sound.insert(sound.end(), part.begin(), part.end());
      if (done > period) lowest_beat = std::fmin(lowest_beat, rig.player.current_song_beat().value_or(-1.0f));
    }
    std::vector<std::size_t> onsets;
    const auto note = static_cast<std::size_t>(period / 2.0);
    for (auto onset = first_reaching(sound, 0.25f); onset; onset = first_reaching(sound, 0.25f, *onset + note)) {
      onsets.push_back(*onset);
    }
    ASSERT_EQ(onsets.size(), 11u) << "beat 4 sounds once a pass";
    EXPECT_NEAR(static_cast<double>(onsets.front()), bus_frame_of(1.0f, pace.bpm), one_millisecond);
    for (std::size_t pass = 1; pass < onsets.size(); ++pass) {
      EXPECT_NEAR(static_cast<double>(onsets[pass] - onsets[pass - 1]), period, 1.0) << "pass " << pass;
    }
    EXPECT_GE(lowest_beat, 4.0f) << "the playhead shows what is heard, never before the loop's start";
    EXPECT_FALSE(rig.player.next_song()) << "no song end is decided inside the region";
  }
}

TEST(SongPlayerTiming, ALoopRegionSetWhilePlayingOrClearedTakesEffectAtOnce) {
  PlayerRig rig;
  ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(with_tempo(std::string(onsets_song), 120.0f), "a")));
  rig.player.set_loop_region(BeatRegion{2.0f, 6.0f});
  std::vector<float> sound = play(rig, static_cast<std::size_t>(bus_frame_of(14.0f, 120.0f)), 1024);
  // Beat 4 sounds at 2 s, and after the wrap at beat 6 (3 s) again at 4 s and 6 s.
  EXPECT_NEAR(static_cast<double>(first_reaching(sound, 0.25f, 144000).value_or(0)), 192000.0, one_millisecond);
  EXPECT_NEAR(static_cast<double>(first_reaching(sound, 0.25f, 240000).value_or(0)), 288000.0, one_millisecond);
  EXPECT_FALSE(first_reaching(sound, 0.7f)) << "beat 9 lies past the region";
  // A region that ends before it starts is none: playback goes on past beat 6.
  rig.player.set_loop_region(BeatRegion{6.0f, 2.0f});
  sound = play(rig, static_cast<std::size_t>(bus_frame_of(8.0f, 120.0f)), 1024);
  EXPECT_TRUE(first_reaching(sound, 0.7f)) << "beat 9 sounds";
}

TEST(SongPlayerTiming, AStingerLaidAtABeatSoundsAtItsFrame) {
  for (const Pace pace : paces) {
    SCOPED_TRACE(std::to_string(pace.bpm) + " bpm, updates every " + std::to_string(pace.block) + " frames");
    PlayerRig rig;
    ASSERT_TRUE(rig.player.play(rig.audio, PlayerRig::program(with_tempo(std::string(onsets_song), pace.bpm), "a")));
    std::vector<float> sound = play(rig, static_cast<std::size_t>(bus_frame_of(4.6f, pace.bpm)), pace.block);
    ASSERT_LT(rig.player.current_mix_beat().value_or(100.0f), 8.0f);
    rig.player.lay_stinger_at(std::vector<float>(2 * 4410, 0.7f), 8.0f);
    const std::vector<float> rest = play(rig, static_cast<std::size_t>(bus_frame_of(4.0f, pace.bpm)), pace.block);
    sound.insert(sound.end(), rest.begin(), rest.end());
    const auto stinger = first_reaching(sound, 0.6f);
    ASSERT_TRUE(stinger);
    EXPECT_NEAR(static_cast<double>(*stinger), bus_frame_of(8.0f, pace.bpm), one_millisecond);
  }
}

}  // namespace
}  // namespace ostrel::track::player::song_player::timing
