// Sessions of the whole program under a private X server, driven with real key
// presses: what a user sees in the title, hears and finds saved.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "driven_window.hpp"
#include "program_run.hpp"
#include "screen_picture.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin_test/file_audio_driver.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/signal_level.hpp"
#include "tavrin_test/source_tree.hpp"
#include "tavrin_test/track_document.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A song of 512 beats at 120 bpm (over four minutes, longer than any session): one
// sine note all through.
std::string song_named(const std::string& name) {
  return "# Songs\n\n## " + name + "\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 512\n\n" +
         "# Sounds\n\n## beep\nsine 1\n";
}

// The Settings menu's button (the third of the bar: File, View, Settings) and its
// "Light" row.
constexpr Point settings_menu{80, 15};
constexpr Point light_row{120, 77};
// The knob of the transport strip's master volume slider at its starting 85 %.
constexpr Point master_volume_knob{445, 42};

// Places in the window of the default layout over `one_song`.
constexpr Point add_sound_button{40, 302};
constexpr Point new_sound_row{36, 298};  // the second sound, after "pad"
constexpr Point sounds_panel_blank{140, 600};
constexpr Point sheet_spot{600, 400};
constexpr Point tunings_tab{95, 210};
constexpr Point add_tuning_button{40, 306};
constexpr Point apply_first_tuning{16, 270};  // the "»" of the first tuning's row
constexpr Point song_plus{68, 124};           // the "+" after the song tab "one"
constexpr Point jumps_tab{1330, 182};
constexpr Point add_jump_button{1190, 270};

constexpr std::string_view one_song =
    "# Songs\n\n## one\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\npad 0 0 1\n\n# Sounds\n\n## pad\nsine 1\n";

// The bright green of the frame around a chosen row in the dark look.
bool shows_accent(int r, int g, int b) { return g >= 170 && r <= 150 && b <= 150; }

class WindowSession : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty());
  }

  // The title once it settles on the file's tab (the sanitized program's first
  // frames take long on a busy machine), and still that a moment later.
  void expect_title_stays(DrivenWindow& window, const std::string& file) {
    EXPECT_TRUE(eventually([&] { return window.title() == quoted_title(file); }, 60s)) << window.title();
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(window.title(), quoted_title(file));
  }

  // The last `seconds` of what the sound file holds (48000 Hz stereo).
  std::vector<float> recent_sound(double seconds) const {
    std::vector<float> samples = read_floats(folder_ / "sound.raw");
    const auto wanted = static_cast<std::size_t>(seconds * 48000) * 2;
    if (samples.size() > wanted) samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(wanted));
    return samples;
  }

  // The loudest sample of the last quarter second the sound file holds.
  float recent_peak() const {
    float peak = 0.0f;
    for (const float sample : recent_sound(0.25)) peak = std::fmax(peak, std::fabs(sample));
    return peak;
  }

  // Saves, then waits for the saved file to hold the text.
  static bool saved_with(DrivenWindow& window, const fs::path& song, const std::string& text) {
    return window.save_until([&] { return read_file(song).contains(text); });
  }
  // A click as a hand makes it: the pointer brought there and left to rest first.
  static void click_resting(DrivenWindow& window, Point point) {
    window.hover(point.x + 1, point.y);
    std::this_thread::sleep_for(300ms);
    window.click(point.x, point.y);
  }

  fs::path settings_file() const { return folder_ / "config" / "tavrin" / "settings"; }

  std::optional<PrivateDisplay> display_;
  ScratchFolder folder_{"driven"};
};

TEST_F(WindowSession, TheTitleReachesTheWindowManagerInUtf8) {
  const fs::path demo = source_file("examples/demo.track");
  DrivenWindow window(*display_, folder_, {demo.string()});
  ASSERT_TRUE(window.found());
  EXPECT_TRUE(eventually([&] { return window.title() == quoted_title("demo.track"); }, 60s)) << window.title();
  EXPECT_EQ(window.property("WM_NAME"), quoted_title("demo.track"));
  EXPECT_EQ(window.quit().exit_code, 0);
}

TEST_F(WindowSession, ATabChosenWhilePlayingOrPausedStaysAndPlaybackGoesOn) {
  // The first document plays "tune", the others have another song: a follower that
  // looked for "tune" every frame pulled every tab back to the first document.
  const fs::path one = folder_.write("one.track", song_named("tune"));
  const fs::path two = folder_.write("two.track", song_named("other"));
  const fs::path three = folder_.write("three.track", song_named("other"));
  DrivenWindow window(*display_, folder_, {one.string(), two.string(), three.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "one.track");
  window.keys({"space"});
  std::this_thread::sleep_for(500ms);
  window.keys({"ctrl+Next"});
  expect_title_stays(window, "two.track");
  EXPECT_GT(recent_peak(), 0.05f) << "playback goes on";

  window.keys({"space"});  // pause
  window.keys({"ctrl+Next"});
  expect_title_stays(window, "three.track");
  window.keys({"ctrl+Prior"});
  expect_title_stays(window, "two.track");
  window.keys({"space"});  // resume
  std::this_thread::sleep_for(800ms);
  expect_title_stays(window, "two.track");
  EXPECT_GT(recent_peak(), 0.05f) << "playback resumed";
  window.keys({"shift+space"});
  EXPECT_EQ(window.quit().exit_code, 0);
}

TEST_F(WindowSession, ANoteDraggedInTheSheetMovesByThePixelsDraggedAndIsSaved) {
  fs::copy(source_file("examples"), folder_ / "examples", fs::copy_options::recursive);
  const fs::path song = folder_ / "examples" / "demo.track";
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "demo.track");
  // The bass's first note (beat 0, two beats long) at the demo's fit of about 45
  // pixels a beat; four beats to the right.
  ASSERT_NE(read_file(song).find("\nbass 0 -24 2\n"), std::string::npos);
  window.drag(400, 572, 180, 0);
  window.keys({"ctrl+s"});
  EXPECT_TRUE(eventually([&] { return read_file(song).find("\nbass 4 -24 2\n") != std::string::npos; }, 30s))
      << read_file(song);
  EXPECT_EQ(read_file(song).find("\nbass 0 -24 2\n"), std::string::npos);
  EXPECT_EQ(window.quit().exit_code, 0);
}

TEST_F(WindowSession, SixRightPressesFiveMillisecondsApartMoveThePlayheadSixBeats) {
  const fs::path song = folder_.write("song.track", song_named("tune"));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "song.track");
  window.keys({"Right", "Right", "Right", "Right", "Right", "Right"}, 5ms);
  // A marker at the playhead, saved.
  window.keys({"ctrl+m", "ctrl+s"}, 5ms);
  EXPECT_TRUE(eventually([&] { return read_file(song).find("@marker") != std::string::npos; }, 30s));
  EXPECT_NE(read_file(song).find("@marker 6 section-1\n"), std::string::npos) << read_file(song);
  EXPECT_EQ(window.quit().exit_code, 0);
}

TEST_F(WindowSession, FastKeysInTheControlsFilterAllActInOrder) {
  const fs::path song = folder_.write("song.track", song_named("tune"));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "song.track");
  window.keys({"ctrl+m"});  // an unsaved change: a marker at beat 0
  window.keys({"alt+h"});   // the Controls window, its filter focused
  std::this_thread::sleep_for(500ms);
  // Ctrl+A selects the typed "xx" and the first letter replaces it; two BackSpaces
  // take the two q off again: the filter reads "save" and Enter runs its first row.
  window.keys({"x", "x", "ctrl+a", "s", "a", "v", "e", "q", "q", "BackSpace", "BackSpace"}, 12ms);
  std::this_thread::sleep_for(300ms);
  window.keys({"Return"});
  EXPECT_TRUE(eventually([&] { return read_file(song).find("@marker 0 section-1\n") != std::string::npos; }, 30s))
      << read_file(song);
  EXPECT_EQ(window.quit().exit_code, 0);
}

// The Controls window of the default 1400 × 800 window: its close button, and the
// part of it below the search field that holds the list.
constexpr Point controls_close{528, 70};
constexpr Point controls_list{70, 130};
constexpr Point controls_list_size{440, 500};

// The window's picture as it is once it has stopped changing: two shots a moment
// apart that agree in the area.
ScreenPicture settled_picture(DrivenWindow& window, const fs::path& file, Point at, Point size) {
  ScreenPicture last;
  for (int attempt = 0; attempt < 40; ++attempt) {
    std::this_thread::sleep_for(250ms);
    if (!window.screenshot(file)) continue;
    ScreenPicture shot = read_screen_picture(file);
    if (last.valid() && shot.pixels_changed_from(last, at.x, at.y, size.x, size.y) == 0) return shot;
    last = std::move(shot);
  }
  return last;
}

// The Controls window as a composer meets it: its list laid out on opening as it is
// after a search typed and cleared, "jump" finding the rows that jump the playhead
// where a word it lacks finds none, and its close button closing it.
TEST_F(WindowSession, TheControlsWindowListsWholeFindsJumpAndClosesByItsCross) {
  const fs::path song = folder_.write("song.track", song_named("tune"));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "song.track");
  const fs::path shot = folder_ / "shot.ppm";
  const auto settled = [&] { return settled_picture(window, shot, controls_list, controls_list_size); };
  const auto changed = [&](const ScreenPicture& a, const ScreenPicture& b) {
    return a.pixels_changed_from(b, controls_list.x, controls_list.y, controls_list_size.x, controls_list_size.y);
  };
  const ScreenPicture closed = settled();
  window.keys({"alt+h"});
  const ScreenPicture opened = settled();
  ASSERT_GT(changed(opened, closed), 2000) << "the Controls window shows";

  window.type("qqqq");
  const ScreenPicture nothing = settled();
  window.keys({"BackSpace", "BackSpace", "BackSpace", "BackSpace"});
  window.type("jump");
  const ScreenPicture jumps = settled();
  EXPECT_GT(changed(jumps, nothing), 500) << "rows that jump the playhead are listed";
  window.keys({"BackSpace", "BackSpace", "BackSpace", "BackSpace"});
  const ScreenPicture cleared = settled();
  EXPECT_EQ(changed(cleared, opened), 0) << "the list on opening is laid out as after a search";

  click_resting(window, controls_close);
  EXPECT_TRUE(eventually([&] { return changed(settled(), closed) == 0; }, 20s)) << "the close button closes the window";
  EXPECT_EQ(window.quit().exit_code, 0);
}

// The mean of every colour byte of a P6 screenshot: light looks bright, dark dim.
double mean_brightness(const fs::path& shot) {
  const std::string bytes = read_file(shot);
  const std::size_t pixels = std::size_t{1400} * 800 * 3;
  if (bytes.size() < pixels) return -1.0;
  double sum = 0.0;
  for (std::size_t index = bytes.size() - pixels; index < bytes.size(); ++index) {
    sum += static_cast<unsigned char>(bytes[index]);
  }
  return sum / static_cast<double>(pixels);
}

TEST_F(WindowSession, TheLookChosenInTheSettingsMenuComesBackAtTheNextStart) {
  const fs::path song = folder_.write("song.track", song_named("tune"));
  {
    DrivenWindow window(*display_, folder_, {song.string()});
    ASSERT_TRUE(window.found());
    expect_title_stays(window, "song.track");
    window.click(settings_menu.x, settings_menu.y);
    std::this_thread::sleep_for(400ms);
    window.click(light_row.x, light_row.y);
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(eventually([&] { return read_file(settings_file()).find("theme: light\n") != std::string::npos; }, 30s))
        << read_file(settings_file());
    EXPECT_EQ(window.quit().exit_code, 0);
  }
  const fs::path shot = folder_ / "shot.ppm";
  const ProgramRun run = run_tavrin({song.string()}, {{"SDL_VIDEODRIVER", "LC_ALL"},
                                                      {{"DISPLAY", display_->name()},
                                                       {"TAVRIN_SHOT", shot.string()},
                                                       {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
                                                       {"XDG_DATA_HOME", (folder_ / "data").string()},
                                                       {"XDG_CONFIG_HOME", (folder_ / "config").string()}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The sheet's notes and grid darken the picture a little; the dark base stays far below.
  EXPECT_GT(mean_brightness(shot), 120.0) << "the light base at the next start";
}

TEST_F(WindowSession, AtFullMasterVolumeLivePlaybackIsAsLoudAsTheExport) {
  const std::string text = song_named("tune");
  const fs::path song = folder_.write("song.track", text);
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "song.track");
  // Past the slider's right end: 100 %, a gain of 1.
  window.drag(master_volume_knob.x, master_volume_knob.y, 150, 0);
  window.keys({"space"});
  std::this_thread::sleep_for(2500ms);
  const std::vector<float> live = recent_sound(0.5);
  window.keys({"shift+space"});
  EXPECT_EQ(window.quit().exit_code, 0);

  const auto exported = ostrel::track::song_export::render_song_stereo(ostrel::testing::read_document(text).sections, "tune", std::nullopt);
  ASSERT_TRUE(exported);
  // A steady stretch of the one long note, past its attack.
  const double reference = rms(std::span(*exported).subspan(2 * 44100, 2 * 22050));
  ASSERT_GT(reference, 0.01);
  EXPECT_LT(std::abs(decibels(rms(live) / reference)), 1.0) << "live " << rms(live) << ", export " << reference;
}

// A quiet first song that jumps to a loud second one when it ends, 32 seconds in.
constexpr std::string_view quiet_then_loud =
    "# Songs\n\n## intro\n@tempo 120\n@length 64\n@layer quiet\n@jump outro\n\n"
    "## outro\n@tempo 120\n@layer lead\n\n"
    "# Layers\n\n## quiet\nbeep 60 0 1\n\n## lead\nbeep 0 0 512\n\n# Sounds\n\n## beep\nsine 1\n";

// Places in the window of the default layout: the panel tabs, the Browse panel's
// "+ Add folder" and the first file it lists, and the end of the intro's tempo line
// in the Source view.
constexpr Point browse_tab{186, 238};
constexpr Point add_folder_button{44, 264};
constexpr Point first_browsed_file{80, 340};
constexpr Point source_tab{380, 182};
constexpr Point intro_tempo_line_end{700, 246};

std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A library folder with one file, and a folder dialog on PATH that answers with it.
class WindowBrowseSession : public WindowSession {
 protected:
  void SetUp() override {
    WindowSession::SetUp();
    folder_.write("library/drums.track", "# Sounds\n\n## kick\nsine 1\n");
    const fs::path zenity =
        folder_.write("bin/zenity", "#!/bin/sh\nprintf '%s\\n' '" + library().string() + "'\n");
    fs::permissions(zenity, fs::perms::owner_all);
    path_.emplace("PATH", (folder_ / "bin").string() + ":" + std::getenv("PATH"));
  }

  fs::path library() const { return folder_ / "library"; }

  bool folder_saved() const {
    return read_file(settings_file()).find("folder: " + library().string() + "\n") != std::string::npos;
  }

  // Saves, and the saved text once it holds an import.
  std::string saved_with_import(DrivenWindow& window, const fs::path& song) {
    window.keys({"ctrl+s"});
    EXPECT_TRUE(eventually([&] { return read_file(song).find("@import") != std::string::npos; }, 10s))
        << read_file(song);
    return read_file(song);
  }

  std::optional<ScopedEnvironment> path_;
};

TEST_F(WindowBrowseSession, ClicksThatComeWithThePointersMoveAfterABusyFrameEachAct) {
  // The program is stopped while the pointer moves and clicks, so each move reaches
  // it with its click: the frame has never seen the pointer over the tab, the button
  // or the listed file when the press comes. Each click must act the first time.
  const fs::path song = folder_.write("song.track", std::string(quiet_then_loud));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "song.track");
  window.click_while_busy(browse_tab.x, browse_tab.y);
  // The panel is drawn before its button is pressed, as a user sees it first.
  std::this_thread::sleep_for(1s);
  window.click_while_busy(add_folder_button.x, add_folder_button.y);
  EXPECT_TRUE(eventually([&] { return folder_saved(); }, 10s)) << read_file(settings_file());
  std::this_thread::sleep_for(500ms);
  window.click_while_busy(first_browsed_file.x, first_browsed_file.y);
  EXPECT_EQ(occurrences(saved_with_import(window, song), "@import library/drums.track\n"), 1u);
  EXPECT_EQ(window.quit().exit_code, 0);
}

TEST_F(WindowBrowseSession, TheSourceAndBrowsePanelsEachActOnTheDocument) {
  const fs::path song = folder_.write("song.track", std::string(quiet_then_loud));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "song.track");

  // Source: the intro's tempo typed anew; the model takes it once the typing pauses.
  window.click(source_tab.x, source_tab.y);
  std::this_thread::sleep_for(300ms);
  window.click(intro_tempo_line_end.x, intro_tempo_line_end.y);
  window.keys({"End", "BackSpace", "BackSpace", "BackSpace", "9", "6"});
  std::this_thread::sleep_for(800ms);

  // Browse: a folder added through the dialog, and its file imported by one click.
  window.click(browse_tab.x, browse_tab.y);
  std::this_thread::sleep_for(1s);
  window.click(add_folder_button.x, add_folder_button.y);
  EXPECT_TRUE(eventually([&] { return folder_saved(); }, 10s)) << read_file(settings_file());
  std::this_thread::sleep_for(500ms);
  window.click(first_browsed_file.x, first_browsed_file.y);
  std::this_thread::sleep_for(300ms);

  const std::string saved = saved_with_import(window, song);
  EXPECT_EQ(occurrences(saved, "@import library/drums.track\n"), 1u) << saved;
  EXPECT_NE(saved.find("## intro\n@tempo 96\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("## outro\n@tempo 120\n"), std::string::npos) << saved;
  EXPECT_EQ(window.quit().exit_code, 0);
}

// A sound, a tuning and a song made with their "+" buttons and used where the song
// file names them by one word, saved, the program closed and the file opened again.
TEST_F(WindowSession, ASoundATuningAndASongMadeWithPlusAreUsedSavedAndOpenAgain) {
  const fs::path song = folder_.write("made.track", std::string(one_song));
  {
    DrivenWindow window(*display_, folder_, {song.string()});
    ASSERT_TRUE(window.found());
    expect_title_stays(window, "made.track");

    // "+ Sound", the new sound chosen and a note of it placed.
    click_resting(window, add_sound_button);
    ASSERT_TRUE(saved_with(window, song, "\n## sound1\n")) << read_file(song);
    // The new row clicked until the tab frames it as chosen, as a user clicks again
    // when a busy window drew the row late: choosing a sound is idempotent.
    const fs::path shot = folder_ / "sounds.ppm";
    ASSERT_TRUE(eventually([&] {
      click_resting(window, new_sound_row);
      window.hover(sounds_panel_blank.x, sounds_panel_blank.y);
      std::this_thread::sleep_for(300ms);
      return window.screenshot(shot) &&
             read_screen_picture(shot).pixels_where(4, new_sound_row.y - 14, 64, 30, shows_accent) > 60;
    }, 20s)) << "the new sound chosen in the Sounds tab";
    window.hover(sheet_spot.x + 1, sheet_spot.y);
    std::this_thread::sleep_for(600ms);
    window.command_click(sheet_spot.x, sheet_spot.y);
    EXPECT_TRUE(saved_with(window, song, "\nsound1 ")) << read_file(song);

    // "+ Tuning", applied to the layer with its "»".
    click_resting(window, tunings_tab);
    click_resting(window, add_tuning_button);
    ASSERT_TRUE(saved_with(window, song, "\n## tuning1\n")) << read_file(song);
    click_resting(window, apply_first_tuning);
    EXPECT_TRUE(saved_with(window, song, "\n@tuning tuning1\n")) << read_file(song);

    // The song bar's "+", and a jump of the new song, which names it.
    click_resting(window, song_plus);
    ASSERT_TRUE(saved_with(window, song, "\n## song2\n")) << read_file(song);
    click_resting(window, jumps_tab);
    click_resting(window, add_jump_button);
    EXPECT_TRUE(saved_with(window, song, "\n@jump song2\n")) << read_file(song);
    EXPECT_EQ(window.quit().exit_code, 0);
  }
  const std::string saved = read_file(song);

  // Opened again, the file reads as it was left: the window shows it, and every
  // reference is to the new name.
  DrivenWindow again(*display_, folder_, {song.string()});
  ASSERT_TRUE(again.found());
  expect_title_stays(again, "made.track");
  EXPECT_EQ(again.quit().exit_code, 0);
  EXPECT_EQ(read_file(song), saved);
  const auto model = edit_song::parse_resolved(saved, folder_.path());
  ASSERT_TRUE(model) << model.error().message() << "\n" << saved;
  EXPECT_EQ(model->layers.at(0).tuning, "tuning1");
  EXPECT_EQ(model->layers.at(0).notes.back().sound, "sound1");
  ASSERT_TRUE(model->other_songs.contains("song2"));
  ASSERT_EQ(model->other_songs.at("song2").jumps.size(), 1u);
  EXPECT_EQ(model->other_songs.at("song2").jumps[0].target, "song2");
  EXPECT_EQ(model->other_songs.at("song2").jumps[0].skip, 0.0f);
}


// Text that is no track document, typed over the whole Source view, is shown as an
// error and never reaches the file: the save keeps the songs.
TEST_F(WindowSession, TextThatIsNoTrackDocumentTypedInTheSourceIsRefusedAndNeverSaved) {
  const fs::path song = folder_.write("song.track", std::string(quiet_then_loud));
  DrivenWindow window(*display_, folder_, {song.string()});
  ASSERT_TRUE(window.found());
  expect_title_stays(window, "song.track");
  const fs::path shot = folder_ / "source.ppm";
  const auto red_pixels = [&] {
    if (!window.screenshot(shot)) return -1;
    const ScreenPicture picture = read_screen_picture(shot);
    return picture.pixels_where(0, 0, picture.width, picture.height,
                                [](int r, int g, int b) { return r >= 230 && g <= 30 && b <= 30; });
  };
  const int red_before = red_pixels();
  ASSERT_GE(red_before, 0);

  // As a user would, the whole text typed over again until the Source view answers.
  ASSERT_TRUE(eventually([&] {
    window.click(source_tab.x, source_tab.y);
    window.click(intro_tempo_line_end.x, intro_tempo_line_end.y);
    window.keys({"ctrl+a"});
    window.type("hello world");
    return eventually([&] { return red_pixels() > red_before + 40; }, 5s);
  }, 40s)) << "the error is shown in red";

  window.keys({"ctrl+s"});
  std::this_thread::sleep_for(1s);
  const std::string saved = read_file(song);
  EXPECT_EQ(saved.find("hello world"), std::string::npos) << saved;
  EXPECT_NE(saved.find("## outro"), std::string::npos) << saved;
}

}  // namespace
}  // namespace tavrin::test
