// The transport through a real output device: SDL's file-writing driver, paced at
// the speed of sound, so the player's beat is measured against the clock.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app_fixture.hpp"
#include "ostrel/system.hpp"
#include "playback_rig.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin_test/file_audio_driver.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// How long the device's buffer lasts at 48000 Hz, and the file driver's pace: its
// wait between two buffers, in whole milliseconds, the nearest to real time.
constexpr float buffer_seconds = static_cast<float>(ostrel::system::requested_buffer_frames) / 48000.0f;
constexpr int real_time_pace_ms = static_cast<int>(buffer_seconds * 1000.0f + 0.5f);
constexpr auto real_time_pace = std::chrono::milliseconds(real_time_pace_ms);

class PlaybackDevice : public EditorTest {
 protected:
  // The beat each time the sound moves it, for that long, with the clock's time.
  struct Move {
    Clock::time_point when;
    float beat;
  };
  std::vector<Move> moves_for(Clock::duration length) {
    std::vector<Move> moves;
    float last = app.current_play_beat().value_or(0.0f);
    const auto end = Clock::now() + length;
    while (Clock::now() < end) {
      app.follow_playback();
      const float beat = app.current_play_beat().value_or(0.0f);
      if (beat != last) moves.push_back({Clock::now(), beat});
      last = beat;
      std::this_thread::sleep_for(1ms);
    }
    return moves;
  }

  // The device mixes a buffer in a burst of small steps, one buffer at each step of
  // its pace: the last move of each burst is the end of a buffer. The final burst may
  // still be under way and is left out.
  static std::vector<Move> buffer_ends(const std::vector<Move>& moves) {
    std::vector<Move> ends;
    for (std::size_t index = 0; index + 1 < moves.size(); ++index) {
      if (moves[index + 1].when - moves[index].when > real_time_pace / 2) ends.push_back(moves[index]);
    }
    return ends;
  }
};

TEST_F(PlaybackDevice, TheEditorOpensTheOutputAtStartAndDoesWithoutOne) {
  {
    const FileAudioDriver driver(scratch / "out.raw", real_time_pace_ms);
    const App opened;
    EXPECT_TRUE(opened.audio);
  }
  const ScopedEnvironment no_device("SDL_AUDIODRIVER", "no-such-driver");
  App silent;
  EXPECT_FALSE(silent.audio);
  silent.start_playback();
  EXPECT_EQ(silent.play_error, "audio system not available");
}

TEST_F(PlaybackDevice, PlayedFromBeat8TheBeatAdvancesTwoBeatsASecondAt120Bpm) {
  const auto file = scratch / "out.raw";
  {
    const FileAudioDriver driver(file, real_time_pace_ms);
    app.audio = ostrel::system::SoundSystem::open();
    ASSERT_TRUE(app.audio->has_output());
    io::load_path(app, scratch.write("tune.track", steady_song));
    app.set_play_position(8.0f);
    app.start_playback();
    ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
    // The device plays what it buffered first: the beat starts that much before 8.
    EXPECT_NEAR(app.current_play_beat().value_or(0.0f), 8.0f - 2.0f * buffer_seconds, 0.05f);

    const std::vector<Move> moves = moves_for(2500ms);
    const std::vector<Move> ends = buffer_ends(moves);
    ASSERT_GE(ends.size(), 8u);
    const double seconds = std::chrono::duration<double>(ends.back().when - ends.front().when).count();
    const double beats_per_second = (ends.back().beat - ends.front().beat) / seconds;
    // The driver's pace is real time to the millisecond it is rounded to.
    EXPECT_NEAR(beats_per_second, 2.0 * buffer_seconds * 1000.0 / real_time_pace_ms, 0.1);
    RecordProperty("beats_per_second", std::to_string(beats_per_second));

    app.toggle_play_pause();
    std::this_thread::sleep_for(400ms);  // a buffer the device had begun
    EXPECT_TRUE(moves_for(600ms).empty()) << "the beat holds while paused";
    app.toggle_play_pause();
    EXPECT_FALSE(moves_for(600ms).empty()) << "and goes on when resumed";

    app.stop_playback();
    EXPECT_FALSE(app.play_started);
    EXPECT_EQ(app.play_position, 8.0f);
    app.audio.reset();
  }
  const std::vector<float> written = read_floats(file);
  EXPECT_TRUE(std::ranges::any_of(written, [](float sample) { return std::abs(sample) > 0.01f; }))
      << "the song sounded on the device";
}

}  // namespace
}  // namespace tavrin::test
