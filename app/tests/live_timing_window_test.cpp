// Live playback on the beat, as a composer hears it: the whole program under a
// private X server, driven by real keys, its sound written by SDL's disk driver at
// 48000 Hz and timed sample by sample against the song's beats. A jump at a marker
// and a loop region drawn from the selection each land on their beat's frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driven_window.hpp"
#include "tavrin_test/file_audio_driver.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// At 96 bpm a beat is 0.625 s: 30000 frames of the bus. "main" sounds a short note at
// beat 4 and jumps at its marker (beat 8) into "other", whose short notes at its
// beats 0 and 3.75 span its first four beats; the second is too soft to be taken
// for an onset, so the first stands out even where the second runs into it.
constexpr std::string_view timing_song = R"(# Songs

## main
@tempo 96
@length 16
@marker 8 turn
@layer tick
@jump-at turn other

## other
@tempo 96
@length 16
@layer tock

# Layers

## tick
beep 4 0 0.25

## tock
beep 0 12 0.25
beep 3.75 7 0.25 volume 0.02

# Sounds

## beep
sine 1
)";

constexpr double frames_per_beat = 30000.0;
// A millisecond of the bus.
constexpr double one_millisecond = 48.0;

// Frames where a loud note starts: a sample above the floor after at least 50 ms
// below it.
std::vector<std::size_t> onsets(const std::vector<float>& stereo, std::size_t from) {
  std::vector<std::size_t> found;
  std::size_t quiet = 2400;
  for (std::size_t frame = from; 2 * frame < stereo.size(); ++frame) {
    if (std::fabs(stereo[2 * frame]) < 0.05f) {
      ++quiet;
      continue;
    }
    if (quiet >= 2400) found.push_back(frame);
    quiet = 0;
  }
  return found;
}

class LiveTimingWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty());
  }

  std::vector<float> sound() const { return read_floats(folder_ / "sound.raw"); }

  // Waits until the sound written from the frame on holds that many onsets.
  std::vector<std::size_t> onsets_heard(std::size_t from, std::size_t count) const {
    std::vector<std::size_t> found;
    eventually([&] {
      found = onsets(sound(), from);
      return found.size() >= count;
    }, 30s);
    return found;
  }

  ScratchFolder folder_{"live-timing"};
  std::optional<PrivateDisplay> display_;
};

TEST_F(LiveTimingWindow, AJumpAtAMarkerAndALoopRegionLandOnTheirBeats) {
  const auto song = folder_.write("timing.track", std::string(timing_song));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  ASSERT_TRUE(eventually([&] { return window.title() == "\"timing.track \u2014 Tavrin\""; }, 60s)) << window.title();

  // Played from the start: main's note at beat 4, then at its beat 8 the jump into
  // other, whose first note sounds at once; four beats apart to the millisecond.
  window.keys({"Home", "space"});
  const std::vector<std::size_t> jump = onsets_heard(0, 2);
  ASSERT_GE(jump.size(), 2u);
  EXPECT_NEAR(static_cast<double>(jump[1] - jump[0]), 4.0 * frames_per_beat, one_millisecond)
      << "the jump at the marker came " << (static_cast<double>(jump[1] - jump[0]) - 4.0 * frames_per_beat) / 48.0
      << " ms off its beat";
  window.keys({"space"});

  // The view followed into other: its two notes selected span beats 0 to 4, made the
  // loop region, and played on: each pass is four beats long to the frame.
  std::this_thread::sleep_for(500ms);
  const std::size_t looped_from = sound().size() / 2;
  window.keys({"ctrl+a", "ctrl+l", "space"}, 150ms);
  // The first onset is the restart wherever the pause left the playhead; the wraps
  // come after it.
  const std::vector<std::size_t> loop = onsets_heard(looped_from, 6);
  window.keys({"space"});
  ASSERT_GE(loop.size(), 6u);
  for (std::size_t pass = 2; pass < loop.size(); ++pass) {
    EXPECT_NEAR(static_cast<double>(loop[pass] - loop[pass - 1]), 4.0 * frames_per_beat, 1.0) << "pass " << pass;
  }
  EXPECT_EQ(window.quit().exit_code, 0);
}

}  // namespace
}  // namespace tavrin::test
