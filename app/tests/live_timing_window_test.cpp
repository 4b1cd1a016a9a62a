// Live playback on the beat, as a composer hears it: the whole program under a
// private X server, driven by real keys and clicks, its sound written by SDL's disk
// driver at 48000 Hz and timed sample by sample against the song's beats. A jump at a
// marker, the jump at a song's end, a stinger fired from the Live panel and a loop
// region drawn from the selection each land on their beat's frame, and a song handed
// over from ends at the seam with no click.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "captured_sound.hpp"
#include "driven_window.hpp"
#include "live_window.hpp"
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
constexpr double one_millisecond = bus_millisecond;

class LiveTimingWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty());
  }

  const std::vector<float>& sound() { return sound_.samples(); }

  std::vector<std::size_t> onsets_heard(std::size_t from, std::size_t count) { return sound_.onsets_heard(from, count); }

  ScratchFolder folder_{"live-timing"};
  std::optional<PrivateDisplay> display_;
  CapturedSound sound_{folder_ / "sound.raw"};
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
  const std::size_t looped_from = sound_.frames();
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

// Three songs at one tempo. "main" sounds a short note at its beat 0 and a long one
// from beat 2 to 6, and jumps at its marker (beat 4) into "second"; "second" sounds a
// short note at its beat 0.5 and a long one from 6 to 10, and at its end (beat 8)
// jumps into "third", whose short note at beat 0.5 and soft one at 1.25 make a loop
// region of one beat. The long notes still sound at each seam; the short notes after
// it come half a beat late, so the seam's end is heard before them.
std::string handed_over_songs(int bpm) {
  const std::string tempo = "@tempo " + std::to_string(bpm) + "\n";
  return "# Songs\n\n## main\n" + tempo + "@length 16\n@marker 4 turn\n@layer opening\n@jump-at turn second\n\n" +
         "## second\n" + tempo + "@length 8\n@layer middle\n@jump third\n\n" +
         "## third\n" + tempo + "@length 16\n@layer closing\n\n" +
         R"(# Layers

## opening
beep 0 0 0.25
beep 2 0 4

## middle
beep 0.5 0 0.25
beep 6 0 4

## closing
beep 0.5 0 0.25
beep 1.25 0 0.25 volume 0.02

)" + std::string(beep_and_hit);
}

// A spot of the mixer panel where a moving pointer changes nothing.
constexpr Point quiet_spot{780, 719};

// While alive, keeps the pointer moving over the quiet spot: every move is input, so
// the program draws frames as fast as it can instead of at its playing pace.
class RestlessPointer {
 public:
  explicit RestlessPointer(DrivenWindow& window)
      : thread_([&window](const std::stop_token& stop) {
          while (!stop.stop_requested()) window.sweep(quiet_spot.x, quiet_spot.y, 40, 250ms);
        }) {}

 private:
  std::jthread thread_;
};

// The song handed over from sounds up to the seam's frame and is gone a few
// milliseconds after it, faded rather than cut in one sample (a click).
void expect_clean_seam(const std::vector<float>& stereo, double seam, const std::string& what) {
  const double held = peak(stereo, seam - 10 * one_millisecond, seam - one_millisecond);
  EXPECT_GT(held, 0.1) << what << ": the long note sounds up to the seam";
  double last_heard = 0.0;
  for (double frame = seam - 10 * one_millisecond; frame < seam + 20 * one_millisecond; ++frame) {
    if (peak(stereo, frame, frame + 1) > 0.002) last_heard = frame;
  }
  EXPECT_GE(last_heard, seam - one_millisecond) << what << ": the long note ends before the seam";
  EXPECT_LE(last_heard, seam + 5 * one_millisecond)
      << what << ": the long note sounds " << (last_heard - seam) / one_millisecond << " ms past the seam";
  EXPECT_LT(peak(stereo, last_heard - one_millisecond, last_heard + 1), 0.5 * held)
      << what << ": the long note is cut off at full level, a click";
}

// How fast the window draws while the music plays, and the tempo.
struct Pace {
  std::string name;
  int bpm = 120;
  bool restless = false;
};

void PrintTo(const Pace& pace, std::ostream* out) { *out << pace.name; }

class LiveTimingAtPace : public LiveTimingWindow, public testing::WithParamInterface<Pace> {};

TEST_P(LiveTimingAtPace, JumpsAStingerAndALoopLandOnTheirFrames) {
  const Pace pace = GetParam();
  const double beat = 48000.0 * 60.0 / pace.bpm;
  const double bar = 4.0 * beat;
  const auto song = folder_.write("paced.track", handed_over_songs(pace.bpm));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  ASSERT_TRUE(eventually([&] { return window.title() == "\"paced.track \u2014 Tavrin\""; }, 60s)) << window.title();
  window.click(live_tab.x, live_tab.y);
  std::optional<RestlessPointer> hand;
  if (pace.restless) hand.emplace(window);

  // From main's beat 0 on: its two notes, second's two, then third's loud one.
  window.keys({"Home", "space"});
  const std::vector<std::size_t> first = onsets_heard(0, 1);
  ASSERT_FALSE(first.empty());
  const auto start = static_cast<double>(first.front());
  const std::vector<std::size_t> played = onsets_heard(first.front(), 5);
  ASSERT_GE(played.size(), 5u);
  const struct {
    std::string what;
    double seam;
  } seams[] = {{"the jump at the marker", start + 4.0 * beat}, {"the jump at the song's end", start + 12.0 * beat}};
  for (const auto& [what, seam] : seams) {
    const std::optional<double> entered = onset_near(played, seam + 0.5 * beat);
    ASSERT_TRUE(entered);
    EXPECT_NEAR(*entered, seam + 0.5 * beat, one_millisecond)
        << what << " came " << (*entered - seam - 0.5 * beat) / one_millisecond << " ms off its beat";
    expect_clean_seam(sound(), seam, what);
  }

  // The stinger, fired by hand while third plays, sounds at the first bar line after
  // the beat the mixer had reached when the click came.
  const double third = start + 12.0 * beat;
  hand.reset();
  const auto before_click = static_cast<double>(sound_.frames());
  window.click(hit_stinger.x, hit_stinger.y);
  const auto after_click = static_cast<double>(sound_.frames());
  if (pace.restless) hand.emplace(window);
  const std::vector<std::size_t> stung = onsets_heard(static_cast<std::size_t>(third + beat), 1);
  ASSERT_FALSE(stung.empty()) << "the stinger was not heard";
  expect_on_the_bar_after_the_click(static_cast<double>(stung.front()), third, bar, before_click, after_click);

  // Third's two notes selected make the loop region, one beat long. Paused once the
  // stinger has died away, so what the device still holds sounds nothing; on the
  // resume the region starts over, and each of ten passes is a beat to the frame.
  std::this_thread::sleep_for(500ms);
  const std::size_t looped_from = sound_.frames();
  window.keys({"space", "ctrl+a", "ctrl+l", "space"}, 150ms);
  const std::vector<std::size_t> loop = onsets_heard(looped_from, 11);
  window.keys({"space"});
  hand.reset();
  ASSERT_GE(loop.size(), 11u);
  for (std::size_t pass = 1; pass < 11; ++pass) {
    EXPECT_NEAR(static_cast<double>(loop[pass] - loop[pass - 1]), beat, 1.0) << "pass " << pass;
  }
  EXPECT_EQ(window.quit().exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Paces, LiveTimingAtPace,
                         testing::Values(Pace{"At96BpmDrawnAtItsPlayingPace", 96, false},
                                         Pace{"At96BpmDrawnAsFastAsItCan", 96, true},
                                         Pace{"At150BpmDrawnAtItsPlayingPace", 150, false},
                                         Pace{"At150BpmDrawnAsFastAsItCan", 150, true}),
                         [](const testing::TestParamInfo<Pace>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin::test
