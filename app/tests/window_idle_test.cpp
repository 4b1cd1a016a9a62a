// The paused window under a private X server keeps the image it presented while
// nothing changes, and shows at once what arrives: a rewrite of the file on disk, a
// key press. The screen is read from the server, so what is checked is what the
// program presented.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "driven_window.hpp"
#include "morvane/write_atomic.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// Two layers of notes at 120 bpm; the rewrite moves the second layer's notes.
std::string song_with_second_layer_at(int pitch) {
  std::string text = "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n\n# Layers\n\n## lead\n";
  for (int beat = 0; beat < 16; ++beat) text += "beep " + std::to_string(beat) + " 0 1\n";
  text += "\n## bass\n";
  for (int beat = 0; beat < 16; ++beat) text += "beep " + std::to_string(beat) + " " + std::to_string(pitch) + " 1\n";
  return text + "\n# Sounds\n\n## beep\nsine 1\n";
}

// Whether the PPM image holds more than one colour: the editor drawn, not a blank.
bool shows_something(const std::string& image) {
  std::set<char> bytes(image.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(image.size(), 20)),
                       image.end());
  return bytes.size() > 8;
}

class IdleWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty());
  }

  // The screen once two reads a moment apart agree: what the idle window keeps.
  std::string settled_screen(DrivenWindow& window) {
    std::string last = window.screen();
    eventually([&] {
      std::this_thread::sleep_for(700ms);
      return std::exchange(last, window.screen()) == last;
    }, 60s);
    return last;
  }

  std::optional<PrivateDisplay> display_;
  ScratchFolder folder_{"idle"};
};

TEST_F(IdleWindow, ThePausedWindowKeepsItsImageAndShowsAKeyPressAndAReloadFromDisk) {
  const auto song = folder_.write("song.track", song_with_second_layer_at(7));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  window.keys({"space"});
  std::this_thread::sleep_for(500ms);
  window.keys({"space"});

  const std::string paused = settled_screen(window);
  ASSERT_TRUE(shows_something(paused));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(window.screen(), paused) << "nothing changed, and the window keeps its image";

  window.keys({"Right"});
  EXPECT_TRUE(eventually([&] { return window.screen() != paused; }, 5s)) << "the key press is drawn";
  const std::string moved = settled_screen(window);
  EXPECT_TRUE(shows_something(moved));

  ASSERT_TRUE(morvane::write_atomic(song, song_with_second_layer_at(19)));
  EXPECT_TRUE(eventually([&] { return window.screen() != moved; }, 20s)) << "the reload is shown";
  EXPECT_EQ(window.quit().exit_code, 0);
}

}  // namespace
}  // namespace tavrin::test
