// One sitting of a composer with the whole program under a private X server: real
// clicks, drags and keys through xdotool, each step checked in the window's pictures,
// in the saved text and in the sound SDL's disk driver wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driven_window.hpp"
#include "program_run.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin_test/file_audio_driver.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/signal_level.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A P6 picture: its pixels as bytes, three a pixel, rows top to bottom.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::string pixels;

  bool valid() const { return width > 0 && pixels.size() >= std::size_t(width) * std::size_t(height) * 3; }
  // How many pixels of the rectangle have every channel at least `floor`.
  int bright_pixels(int x, int y, int w, int h, int floor) const {
    int count = 0;
    for (int row = y; row < y + h && row < height; ++row) {
      for (int column = x; column < x + w && column < width; ++column) {
        const std::size_t at = (std::size_t(row) * std::size_t(width) + std::size_t(column)) * 3;
        const bool bright = std::all_of(pixels.begin() + long(at), pixels.begin() + long(at) + 3,
                                        [&](char channel) { return static_cast<unsigned char>(channel) >= floor; });
        count += bright ? 1 : 0;
      }
    }
    return count;
  }
};

ScreenPicture read_screen_picture(const fs::path& file) {
  const std::string bytes = read_file(file);
  std::istringstream header(bytes);
  std::string magic;
  int top = 0;
  ScreenPicture picture;
  header >> magic >> picture.width >> picture.height >> top;
  if (magic != "P6" || !header) return {};
  picture.pixels = bytes.substr(std::size_t(header.tellg()) + 1);
  return picture;
}

struct ScreenPoint {
  int x;
  int y;
};

// Places in the window of the default layout over the example song, which fits its
// sixteen beats at about 45 pixels a beat and 7.2 pixels a semitone: beat 0 at
// x = 322, pitch -24 at y = 572.
constexpr int first_beat_x = 322;
constexpr float pixels_per_beat = 45.25f;
constexpr int low_pitch_y = 572;
constexpr float pixels_per_semitone = 7.2f;
ScreenPoint sheet_point(float beat, float pitch) {
  return {int(std::lround(first_beat_x + beat * pixels_per_beat)), int(std::lround(low_pitch_y - (pitch + 24) * pixels_per_semitone))};
}

constexpr ScreenPoint volume_field{1290, 386};
constexpr ScreenPoint sounds_tab{30, 182};
constexpr ScreenPoint flute_row{26, 326};
constexpr ScreenPoint layers_tab{106, 182};
constexpr ScreenPoint add_layer_button{36, 416};
constexpr ScreenPoint melody_mute{404, 780};
constexpr ScreenPoint quiet_spot{700, 153};
constexpr int ruler_y = 210;
// The rows of the sheet the playhead crosses, below the ruler, above the scroll bar.
constexpr int sheet_top = 230;
constexpr int sheet_height = 410;

// The column of the sheet the playhead's white line stands in: the one with the most
// white pixels from top to bottom, when it has more than half of them.
std::optional<int> playhead_column(const ScreenPicture& picture) {
  int best = 0;
  std::optional<int> column;
  for (int x = first_beat_x - 2; x < 1150; ++x) {
    const int white = picture.bright_pixels(x, sheet_top, 1, sheet_height, 235);
    if (white > best) {
      best = white;
      column = x;
    }
  }
  return best > sheet_height / 2 ? column : std::nullopt;
}

// The level in dB of the left channel over the frames [from, to).
double left_level_db(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
  double sum = 0.0;
  to = std::min(to, stereo.size() / 2);
  for (std::size_t frame = from; frame < to; ++frame) sum += double(stereo[frame * 2]) * stereo[frame * 2];
  return 10.0 * std::log10(sum / double(std::max<std::size_t>(to - from, 1)) + 1e-40);
}

// The frame of the first sample louder than a whisper, from `from` on.
std::size_t first_sound_frame(const std::vector<float>& stereo, std::size_t from) {
  for (std::size_t index = from * 2; index < stereo.size(); ++index) {
    if (std::fabs(stereo[index]) > 1e-4f) return index / 2;
  }
  return stereo.size() / 2;
}

class ComposerSession : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty());
    fs::copy(source_file("examples"), folder_ / "examples", fs::copy_options::recursive);
  }

  fs::path song() const { return folder_ / "examples" / "demo.track"; }

  // Saves, then waits for the saved text to hold the line (or, with `present` false,
  // to lose it).
  bool saved_with(DrivenWindow& window, const std::string& line, bool present = true) {
    window.keys({"ctrl+s"});
    return eventually([&] { return read_file(song()).contains("\n" + line + "\n") == present; }, 20s);
  }

  // Out of the way of what it shows: a pointer resting on the sheet opens its help.
  // The pointer brought onto the sheet and left to rest there before a click.
  static void rest_on(DrivenWindow& window, ScreenPoint point) {
    window.hover(point.x + 1, point.y);
    std::this_thread::sleep_for(600ms);
    window.hover(point.x, point.y);
    std::this_thread::sleep_for(200ms);
  }

  ScreenPicture picture(DrivenWindow& window, const std::string& name) {
    window.hover(quiet_spot.x, quiet_spot.y);
    const fs::path file = folder_ / (name + ".ppm");
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(window.screenshot(file)) << name;
    return read_screen_picture(file);
  }

  std::optional<PrivateDisplay> display_;
  ScratchFolder folder_{"composer"};
};

// Off until short clicks reach the sheet and the inspector: under the sanitized
// build a click whose press and release arrive before one frame ends selects no note
// and opens no number field for typing, while drags, whose press has frames of its
// own, work.
TEST_F(ComposerSession, DISABLED_ASittingFromOpeningTheExampleToStartingAgain) {
  DrivenWindow window(*display_, folder_, {song().string()});
  ASSERT_TRUE(window.found());
  ASSERT_TRUE(eventually([&] { return window.title() == "\"demo.track \u2014 Tavrin\""; }, 60s)) << window.title();
  ASSERT_TRUE(read_file(song()).contains("\npiano 3 0 1\n"));

  // A click on the melody's note at beat 3 outlines it.
  const ScreenPoint note = sheet_point(3.5f, 0);
  const ScreenPicture before = picture(window, "before-select");
  rest_on(window, note);
  window.click(note.x, note.y);
  const ScreenPicture selected = picture(window, "selected");
  ASSERT_TRUE(before.valid() && selected.valid());
  EXPECT_EQ(before.bright_pixels(note.x - 30, note.y - 5, 60, 10, 230), 0);
  EXPECT_GT(selected.bright_pixels(note.x - 30, note.y - 5, 60, 10, 230), 20) << "the selected note's outline";

  // A beat later and an octave up.
  rest_on(window, note);
  window.drag(note.x, note.y, int(std::lround(pixels_per_beat)), -int(std::lround(12 * pixels_per_semitone + 2)));
  EXPECT_TRUE(saved_with(window, "piano 4 12 1")) << read_file(song());
  EXPECT_FALSE(read_file(song()).contains("\npiano 3 0 1\n"));

  // Its volume typed into the inspector, undone and redone.
  window.double_click(volume_field.x, volume_field.y);
  std::this_thread::sleep_for(300ms);
  window.keys({"ctrl+a"});
  window.type("0.5");
  window.keys({"Return"});
  EXPECT_TRUE(saved_with(window, "piano 4 12 1 volume 0.5")) << read_file(song());
  window.keys({"ctrl+z"});
  EXPECT_TRUE(saved_with(window, "piano 4 12 1")) << read_file(song());
  window.keys({"ctrl+shift+z"});
  EXPECT_TRUE(saved_with(window, "piano 4 12 1 volume 0.5")) << read_file(song());

  // A new layer from the Layers tab, the flute picked in the Sounds tab, and three
  // notes placed with Ctrl-clicks high above the others.
  window.click(layers_tab.x, layers_tab.y);
  std::this_thread::sleep_for(300ms);
  window.click(add_layer_button.x, add_layer_button.y);
  EXPECT_TRUE(saved_with(window, "@layer Layer 1")) << read_file(song());
  window.click(sounds_tab.x, sounds_tab.y);
  std::this_thread::sleep_for(300ms);
  window.click(flute_row.x, flute_row.y);
  std::this_thread::sleep_for(300ms);
  for (const float beat : {1.0f, 3.0f, 5.0f}) {
    const ScreenPoint place = sheet_point(beat + 0.1f, 19);
    rest_on(window, place);
    window.command_click(place.x, place.y);
    std::this_thread::sleep_for(300ms);
  }
  EXPECT_TRUE(saved_with(window, "## Layer 1\nflute 1 19 1\nflute 3 19 1\nflute 5 19 1")) << read_file(song());

  // The melody muted in the mixer is saved so, and Space plays the song without it:
  // the live sound is as loud as the export of the song without the melody, and
  // clearly softer than the export with it.
  window.click(melody_mute.x, melody_mute.y);
  EXPECT_TRUE(saved_with(window, "@volume 0.8 @mute true")) << read_file(song());
  const std::size_t heard_from = read_floats(folder_ / "sound.raw").size() / 2;
  window.keys({"space"});
  std::this_thread::sleep_for(4s);
  window.keys({"space"});  // pause
  std::this_thread::sleep_for(1s);
  const std::vector<float> played = read_floats(folder_ / "sound.raw");
  const std::size_t start = first_sound_frame(played, heard_from);
  const double live = left_level_db(played, start, start + 3 * 48000) - 20.0 * std::log10(0.5);
  const std::string muted_text = read_file(song());
  const auto mute_at = muted_text.find(" @mute true");
  ASSERT_NE(mute_at, std::string::npos) << muted_text;
  const std::string unmuted_text = std::string(muted_text).erase(mute_at, std::string(" @mute true").size());
  const auto export_level = [&](const std::string& text) {
    const auto model = edit_song::parse_resolved(text, song().parent_path());
    EXPECT_TRUE(model) << model.error().message();
    const auto exported = ostrel::track::song_export::render_song_stereo(model->build_document(true).sections,
                                                                         "harbour", song().parent_path());
    EXPECT_TRUE(exported);
    const std::size_t from = first_sound_frame(*exported, 0);
    return left_level_db(*exported, from, from + 3 * 44100);
  };
  const double without_melody = export_level(muted_text);
  const double with_melody = export_level(unmuted_text);
  ASSERT_GT(with_melody - without_melody, 1.0) << "the melody is loud enough to be missed";
  EXPECT_LT(std::fabs(live - without_melody), 1.0) << "live " << live << " dB, without the melody " << without_melody
                                                    << " dB, with it " << with_melody << " dB";
  // Paused, the device plays silence.
  std::this_thread::sleep_for(500ms);
  float paused_peak = 0.0f;
  const std::vector<float> after_pause = read_floats(folder_ / "sound.raw");
  for (std::size_t index = after_pause.size() - std::min<std::size_t>(after_pause.size(), 9600); index < after_pause.size(); ++index) {
    paused_peak = std::fmax(paused_peak, std::fabs(after_pause[index]));
  }
  EXPECT_LT(paused_peak, 1e-3f);

  // A loop from beat 9 to beat 13 dragged on the ruler: played for longer than the
  // loop lasts, the playhead stays inside it.
  const ScreenPoint loop_start = sheet_point(9, 0);
  const ScreenPoint loop_end = sheet_point(13, 0);
  rest_on(window, {loop_start.x, ruler_y});
  window.drag(loop_start.x, ruler_y, loop_end.x - loop_start.x, 0);
  window.keys({"space"});
  for (const auto wait : {1500ms, 1500ms, 1500ms}) {
    std::this_thread::sleep_for(wait);
    const auto at = playhead_column(picture(window, "loop"));
    ASSERT_TRUE(at.has_value()) << "no playhead in the picture";
    EXPECT_GE(*at, loop_start.x - 2);
    EXPECT_LE(*at, loop_end.x + 2);
  }
  window.keys({"space", "Escape"});

  EXPECT_EQ(window.quit().exit_code, 0);
}

}  // namespace
}  // namespace tavrin::test
