// One sitting of a composer with the whole program under a private X server: real
// clicks, drags and keys through xdotool, each step checked in the window's pictures,
// in the saved text and in the sound SDL's disk driver wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "captured_sound.hpp"
#include "driven_window.hpp"
#include "live_window.hpp"
#include "screen_picture.hpp"
#include "settled_picture.hpp"
#include "program_run.hpp"
#include "brevik/accent/colour.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin_test/file_audio_driver.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/signal_level.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The colours the sitting looks for, as the dark look draws them: the bright green
// accent of an open field, the orange of a marker's flag, the red of the Source
// view's error and the blue of a piano note.
bool accent_green(int r, int g, int b) { return g >= 170 && r <= 150 && b <= 150; }
bool marker_orange(int r, int g, int b) { return r >= 200 && g >= 150 && g <= 200 && b <= 110; }
bool error_red(int r, int g, int b) { return r >= 150 && g <= 60 && b <= 60; }
bool piano_blue(int r, int g, int b) { return b >= 180 && r <= 120 && g >= 100 && g <= 170; }
// The handles of a selected note's volume curve.
bool handle_blue(int r, int g, int b) { return r >= 105 && r <= 135 && g >= 185 && g <= 215 && b >= 240; }


struct ScreenPoint {
  int x;
  int y;
};

// Places in the window of the default layout over the example song, which fits its
// sixteen beats at about 45 pixels a beat and 5.5 pixels a semitone: beat 0 at
// x = 322, pitch -24 at y = 490.
constexpr int first_beat_x = 322;
constexpr float pixels_per_beat = 45.25f;
constexpr int low_pitch_y = 490;
constexpr float pixels_per_semitone = 5.486f;
ScreenPoint sheet_point(float beat, float pitch) {
  return {int(std::lround(first_beat_x + beat * pixels_per_beat)), int(std::lround(low_pitch_y - (pitch + 24) * pixels_per_semitone))};
}

constexpr ScreenPoint volume_field{1290, 386};
constexpr ScreenPoint vol_lane_toggle{12, 70};
constexpr ScreenPoint sounds_tab{30, 182};
constexpr ScreenPoint flute_row{26, 326};
constexpr ScreenPoint layers_tab{106, 182};
constexpr ScreenPoint add_layer_button{36, 416};
// The mixer's rows, a layer's each, from the melody's down.
constexpr int melody_row_y = 677;
constexpr int mixer_row_pitch = 26;
constexpr int mixer_row_y(int row) { return melody_row_y + row * mixer_row_pitch; }
// Left of the middle of the melody's volume slider in its mixer row, where a press
// alone would set a lower volume than its 0.8.
constexpr ScreenPoint melody_volume_slider{462, mixer_row_y(0)};
constexpr ScreenPoint bass_mute{404, mixer_row_y(1)};
constexpr ScreenPoint bass_name{330, mixer_row_y(1)};
// With a group, its row stands above the layers' rows and moves them down.
constexpr int group_row_height = 28;
constexpr ScreenPoint bass_group_menu{755, mixer_row_y(1) + group_row_height};
constexpr ScreenPoint mixer_all{302, 617};
constexpr ScreenPoint add_group_button{427, 617};
// The middle panels, where the mixer's menus open.
constexpr ScreenPoint mixer_area{282, 170};

// Texts of the window in the places the light look is read at: labels of the strip,
// the song's bar and the mixer, the tabs' titles, the inspector's hint.
struct TextPlace {
  const char* what;
  int x, y, w, h;
};
constexpr std::array<TextPlace, 9> light_texts{{
    {"Vol", 358, 35, 25, 16},
    {"Oct +0", 636, 35, 45, 16},
    {"layer rows", 110, 63, 70, 16},
    {"Tempo", 3, 142, 45, 14},
    {"Sounds, the active tab", 8, 175, 50, 16},
    {"Layers, a tab behind it", 85, 175, 50, 16},
    {"Info, a tab behind the inspector", 1255, 175, 40, 16},
    {"Master", 290, 636, 60, 14},
    {"the inspector's hint", 1160, 230, 220, 16},
}};

// The contrast of the text in the place with the panel behind it: the commonest
// colour there is the panel, and the pixel that stands out from it most the text.
double text_contrast(const ScreenPicture& picture, const TextPlace& place) {
  std::map<std::array<int, 3>, int> counts;
  for (int y = place.y; y < place.y + place.h; ++y) {
    for (int x = place.x; x < place.x + place.w; ++x) ++counts[picture.colour(x, y)];
  }
  if (counts.empty()) return 0.0;
  const auto rgba = [](const std::array<int, 3>& c) {
    return brevik::accent::Rgba{std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]), 255};
  };
  const auto panel = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->first;
  double best = 1.0;
  for (const auto& [colour, count] : counts) best = std::max(best, double(brevik::accent::contrast(rgba(colour), rgba(panel))));
  return best;
}

// The box, in the area right of and below `from` and outside the control around
// `control`, in which the pictures differ; none when they do not.
std::optional<std::pair<ScreenPoint, ScreenPoint>> changed_box(const ScreenPicture& now, const ScreenPicture& before,
                                                               ScreenPoint from, ScreenPoint control) {
  std::optional<std::pair<ScreenPoint, ScreenPoint>> box;
  for (int y = from.y; y < now.height; ++y) {
    for (int x = from.x; x < now.width; ++x) {
      if (std::abs(x - control.x) < 40 && std::abs(y - control.y) < 13) continue;
      if (now.pixels_changed_from(before, x, y, 1, 1) == 0) continue;
      if (!box) box = std::pair{ScreenPoint{x, y}, ScreenPoint{x, y}};
      box->first = {std::min(box->first.x, x), std::min(box->first.y, y)};
      box->second = {std::max(box->second.x, x), std::max(box->second.y, y)};
    }
  }
  return box;
}
// The new layer's row in the Layers tab, below the song's three.
constexpr ScreenPoint new_layer_row{40, 372};
constexpr ScreenPoint quiet_spot{700, 153};
// The Settings menu's button (the third of the bar: File, View, Settings) and its
// "Light" row.
constexpr ScreenPoint settings_menu{80, 15};
constexpr ScreenPoint light_row{120, 77};
// The File menu's button and its "Export stems…" row, above the recent files.
constexpr ScreenPoint file_menu{16, 15};
constexpr ScreenPoint export_stems_row{66, 385};
constexpr int ruler_y = 210;
constexpr ScreenPoint sheet_tab{307, 182};
constexpr ScreenPoint source_tab{379, 182};
// Past the ends of the Source view's lines "@tempo 96" and "@marker 8 turn", the
// second one line lower for the song's fourth layer.
constexpr ScreenPoint tempo_line_end{450, 343};
constexpr ScreenPoint marker_line_end{450, 441};
constexpr ScreenPoint revert_button{308, 226};
constexpr ScreenPoint jumps_tab{1330, 182};
constexpr ScreenPoint add_jump_at_button{1266, 398};
constexpr ScreenPoint jump_at_kind{1222, 398};
constexpr ScreenPoint marker_kind_row{1220, 461};
constexpr ScreenPoint inspector_tab{1192, 182};
constexpr ScreenPoint melody_layer_row{35, 288};
constexpr ScreenPoint add_effect_menu{1236, 514};
constexpr ScreenPoint echo_row{1190, 604};
constexpr ScreenPoint import_midi_row{62, 329};
// The rows of the sheet the playhead crosses, below the ruler, above the scroll bar.
constexpr int sheet_top = 230;
constexpr int sheet_height = 318;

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

// A Standard MIDI File of one track: C, E and G above middle C, a beat each, one
// after another, at 480 ticks a beat.
std::string rising_triad_midi() {
  std::string events;
  for (const char pitch : {'\x48', '\x4c', '\x4f'}) {
    events += std::string("\0\x90", 2) + pitch + '\x64';
    events += std::string("\x83\x60\x80", 3) + pitch + '\x40';
  }
  events += std::string("\0\xff\x2f\0", 4);
  return std::string("MThd\0\0\0\6\0\0\0\1\x01\xe0MTrk\0\0\0", 21) + char(events.size()) + events;
}

class ComposerSession : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the X tools of a window test (run under xvfb-run)";
    display_.emplace();
    ASSERT_FALSE(display_->name().empty());
    fs::copy(source_file("examples"), folder_ / "examples", fs::copy_options::recursive);
    // The file dialog answers with whatever the sitting last wrote to "answer".
    const fs::path zenity = folder_.write("bin/zenity", "#!/bin/sh\ncat '" + (folder_ / "answer").string() + "'\n");
    fs::permissions(zenity, fs::perms::owner_all);
    path_.emplace("PATH", (folder_ / "bin").string() + ":" + std::getenv("PATH"));
  }

  fs::path song() const { return folder_ / "examples" / "demo.track"; }
  fs::path settings_file() const { return folder_ / "config" / "tavrin" / "settings"; }
  fs::path recent_file() const { return folder_ / "data" / "tavrin" / "recent"; }

  // Saves, then waits for the saved text to hold the line (or, with `present` false,
  // to lose it).
  bool saved_with(DrivenWindow& window, const std::string& line, bool present = true) {
    return window.save_until([&] { return read_file(song()).contains("\n" + line + "\n") == present; });
  }

  // Out of the way of what it shows: a pointer resting on the sheet opens its help.
  // The pointer brought onto the sheet and left to rest there before a click.
  static void rest_on(DrivenWindow& window, ScreenPoint point) {
    window.hover(point.x + 1, point.y);
    std::this_thread::sleep_for(600ms);
    window.hover(point.x, point.y);
    std::this_thread::sleep_for(200ms);
  }

  // The window's picture with the pointer away from the controls, for a test that
  // waits until it shows what it looks for.
  ScreenPicture picture(DrivenWindow& window, const std::string& name) {
    window.hover(quiet_spot.x, quiet_spot.y);
    const fs::path file = folder_ / (name + ".ppm");
    EXPECT_TRUE(window.screenshot(file)) << name;
    return read_screen_picture(file);
  }
  // The same once the area (from `at`, `size` wide and high) has stopped changing.
  ScreenPicture settled_shot(DrivenWindow& window, const std::string& name, Point at, Point size) {
    window.hover(quiet_spot.x, quiet_spot.y);
    return settled_picture(window, folder_ / (name + ".ppm"), at, size);
  }

  // An open text field stands out by its accent outline and its selected text, both
  // bright green where the idle field is a dark fill; the pointer stays where it is.
  bool field_is_open(DrivenWindow& window, ScreenPoint field, const std::string& name) {
    const fs::path file = folder_ / (name + ".ppm");
    if (!window.screenshot(file)) return false;
    return read_screen_picture(file).pixels_where(field.x - 80, field.y - 14, 160, 28, accent_green) > 100;
  }

  // A double click on the control, then the text typed over its whole value and
  // Enter, once the window shows the field open, as a user types once they see it;
  // false when it never opened.
  bool type_by_double_click(DrivenWindow& window, ScreenPoint control, const std::string& text) {
    rest_on(window, control);
    window.double_click(control.x, control.y);
    if (!eventually([&] { return field_is_open(window, control, "typing"); }, 20s)) return false;
    window.keys({"ctrl+a"});
    window.type(text);
    window.keys({"Return"});
    return true;
  }

  // What soxi says of the sound file with the option ("-c", "-r", "-D"), trimmed.
  static std::string soxi(const std::string& option, const fs::path& file) {
    std::string said = run_tool({"soxi", option, file.string()}, {}).out;
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    return said;
  }

  ScratchFolder folder_{"composer"};
  std::optional<PrivateDisplay> display_;
  std::optional<ScopedEnvironment> path_;
};

// Select, drag, type, undo; a new layer with notes and a sound; a muted layer heard
// missing; a loop; stems; the light look; a tab closed with its work saved; and the
// next start finding everything as left.
TEST_F(ComposerSession, ASittingFromOpeningTheExampleToStartingAgain) {
  DrivenWindow window(*display_, folder_, {song().string()});
  ASSERT_TRUE(window.found());
  ASSERT_TRUE(eventually([&] { return window.title() == "\"demo.track \u2014 Tavrin\""; }, 60s)) << window.title();
  ASSERT_TRUE(read_file(song()).contains("\npiano 3 0 1\n"));

  // A click on the melody's note at beat 3 outlines it.
  const ScreenPoint note = sheet_point(3.5f, 0);
  const ScreenPicture before = settled_shot(window, "before-select", Point{note.x - 30, note.y - 5}, Point{60, 10});
  ASSERT_TRUE(before.valid());
  EXPECT_EQ(before.bright_pixels(note.x - 30, note.y - 5, 60, 10, 230), 0);
  rest_on(window, note);
  window.click(note.x, note.y);
  EXPECT_TRUE(eventually([&] { return picture(window, "selected").bright_pixels(note.x - 30, note.y - 5, 60, 10, 230) > 20; }, 20s))
      << "the selected note's outline";

  // A beat later and an octave up.
  rest_on(window, note);
  window.drag(note.x, note.y, int(std::lround(pixels_per_beat)), -int(std::lround(12 * pixels_per_semitone + 2)));
  EXPECT_TRUE(saved_with(window, "piano 4 12 1")) << read_file(song());
  EXPECT_FALSE(read_file(song()).contains("\npiano 3 0 1\n"));

  // Its volume typed into the inspector, undone and redone.
  ASSERT_TRUE(type_by_double_click(window, volume_field, "0.5")) << "the double click opens the volume for typing";
  EXPECT_TRUE(saved_with(window, "piano 4 12 1 volume 0.5")) << read_file(song());
  window.keys({"ctrl+z"});
  EXPECT_TRUE(saved_with(window, "piano 4 12 1")) << read_file(song());
  window.keys({"ctrl+shift+z"});
  EXPECT_TRUE(saved_with(window, "piano 4 12 1 volume 0.5")) << read_file(song());

  // A new layer from the Layers tab, the flute picked in the Sounds tab, and three
  // notes placed with Ctrl-clicks high above the others.
  rest_on(window, layers_tab);
  window.click(layers_tab.x, layers_tab.y);
  rest_on(window, add_layer_button);
  window.click(add_layer_button.x, add_layer_button.y);
  EXPECT_TRUE(saved_with(window, "@layer Layer 1")) << read_file(song());
  // The new row clicked until the tab shows it chosen (filled with the accent), as a
  // user clicks again when a busy window showed the row late: choosing is idempotent.
  ASSERT_TRUE(eventually([&] {
    window.click(new_layer_row.x, new_layer_row.y);
    return picture(window, "layers").pixels_where(8, new_layer_row.y - 8, 56, 16, accent_green) > 200;
  }, 20s)) << "the new layer chosen in the Layers tab";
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

  // The bass muted in the mixer is saved so, and Space plays the song without it: the
  // live sound is as loud as the export of the song without the bass, and clearly
  // softer than the export with it.
  rest_on(window, bass_mute);
  window.click(bass_mute.x, bass_mute.y);
  EXPECT_TRUE(saved_with(window, "## bass\n@mute true")) << read_file(song());
  const std::size_t heard_from = read_floats(folder_ / "sound.raw").size() / 2;
  window.keys({"space"});
  std::this_thread::sleep_for(4s);
  window.keys({"space"});  // pause
  std::this_thread::sleep_for(1s);
  const std::vector<float> played = read_floats(folder_ / "sound.raw");
  const std::size_t start = first_sound_frame(played, heard_from);
  const double live = left_level_db(played, start, start + 3 * 48000) - 20.0 * std::log10(0.5);
  const std::string muted_text = read_file(song());
  const std::string muted_bass = "## bass\n@mute true\n";
  const auto mute_at = muted_text.find(muted_bass);
  ASSERT_NE(mute_at, std::string::npos) << muted_text;
  const std::string unmuted_text = std::string(muted_text).replace(mute_at, muted_bass.size(), "## bass\n");
  const auto export_level = [&](const std::string& text) {
    const auto model = edit_song::parse_resolved(text, song().parent_path());
    EXPECT_TRUE(model) << model.error().message();
    const auto exported = ostrel::track::song_export::render_song_stereo(model->build_document(true).sections,
                                                                         "harbour", song().parent_path());
    EXPECT_TRUE(exported);
    const std::size_t from = first_sound_frame(*exported, 0);
    return left_level_db(*exported, from, from + 3 * 44100);
  };
  const double without_bass = export_level(muted_text);
  const double with_bass = export_level(unmuted_text);
  ASSERT_GT(with_bass - without_bass, 1.0) << "the bass is loud enough to be missed";
  EXPECT_LT(std::fabs(live - without_bass), 1.0) << "live " << live << " dB, without the bass " << without_bass
                                                 << " dB, with it " << with_bass << " dB";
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
  // Dragged from a little past each beat, which the quarter-beat snap takes down to
  // the beat itself (a pixel short of beat 9 is beat 8.75).
  const ScreenPoint loop_start = sheet_point(9, 0);
  const ScreenPoint loop_end = sheet_point(13, 0);
  const ScreenPoint drag_from = sheet_point(9.1f, 0);
  rest_on(window, {drag_from.x, ruler_y});
  window.drag(drag_from.x, ruler_y, sheet_point(13.1f, 0).x - drag_from.x, 0);
  window.keys({"space"});
  // Started before the loop, the playhead reaches it first; then, for longer than the
  // loop lasts (four beats at 96 a minute), it stays inside: just after each return
  // to the start the device still plays the loop's last frames, and the playhead
  // shows them at the loop's end, never before its start.
  std::optional<int> loop_playhead;
  const auto in_loop = [&] {
    loop_playhead = playhead_column(picture(window, "loop"));
    return loop_playhead.has_value() && *loop_playhead >= loop_start.x - 2 && *loop_playhead <= loop_end.x + 2;
  };
  ASSERT_TRUE(eventually(in_loop, 20s)) << "the playhead reaches the loop";
  for (int look = 0; look < 2; ++look) {
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(in_loop()) << "look " << look << ": the playhead at x = " << loop_playhead.value_or(-1)
                           << ", the loop from x = " << loop_start.x << " to " << loop_end.x;
  }
  window.keys({"space", "Escape"});

  // Stems exported from the File menu into the folder the dialog names: a stereo
  // sound file for each sounding layer (the muted bass has none), all as long as the
  // song's ten seconds.
  const fs::path stems = folder_ / "stems";
  folder_.write("answer", stems.string() + "\n");
  window.click(file_menu.x, file_menu.y);
  std::this_thread::sleep_for(400ms);
  window.click(export_stems_row.x, export_stems_row.y);
  const std::vector<std::string> stem_names{"01 melody.wav", "03 pad.wav", "04 Layer 1.wav"};
  EXPECT_TRUE(eventually([&] {
    return std::ranges::all_of(stem_names, [&](const std::string& name) { return fs::exists(stems / name); });
  }, 60s));
  std::this_thread::sleep_for(500ms);
  for (const std::string& name : stem_names) {
    EXPECT_EQ(soxi("-c", stems / name), "2") << name;
    EXPECT_EQ(soxi("-r", stems / name), "44100") << name;
    const double seconds = std::atof(soxi("-D", stems / name).c_str());
    EXPECT_GE(seconds, 10.0) << name;
    EXPECT_LT(seconds, 14.0) << name;
    EXPECT_EQ(soxi("-D", stems / name), soxi("-D", stems / stem_names.front())) << name;
  }

  // A line of the Source view edited: the marker "turn" moved from beat 8 to beat 6,
  // saved so, and the sheet's ruler shows its flag there.
  window.click(source_tab.x, source_tab.y);
  std::this_thread::sleep_for(500ms);
  window.click(marker_line_end.x, marker_line_end.y);
  std::this_thread::sleep_for(300ms);
  window.keys(std::vector<std::string>(6, "BackSpace"));
  window.type("6 turn");
  EXPECT_TRUE(saved_with(window, "@marker 6 turn")) << read_file(song());
  window.click(sheet_tab.x, sheet_tab.y);
  const ScreenPoint beat_six = sheet_point(6, 0);
  const ScreenPoint beat_eight = sheet_point(8, 0);
  ScreenPicture moved_marker;
  EXPECT_TRUE(eventually([&] {
    moved_marker = picture(window, "marker-moved");
    return moved_marker.pixels_where(beat_six.x - 4, ruler_y - 8, 40, 16, marker_orange) > 8;
  }, 20s)) << "the flag at beat 6";
  EXPECT_EQ(moved_marker.pixels_where(beat_eight.x - 4, ruler_y - 8, 40, 16, marker_orange), 0) << "none at beat 8";

  // A typing error shows the red banner; Revert takes it away and leaves the text of
  // the last edit that parsed.
  window.click(source_tab.x, source_tab.y);
  std::this_thread::sleep_for(500ms);
  window.click(tempo_line_end.x, tempo_line_end.y);
  std::this_thread::sleep_for(300ms);
  window.type("x");
  const auto banner_red = [&](const std::string& name) {
    return picture(window, name).pixels_where(282, 196, 600, 16, error_red);
  };
  EXPECT_TRUE(eventually([&] { return banner_red("error") > 30; }, 10s)) << "the error banner";
  window.click(revert_button.x, revert_button.y);
  EXPECT_TRUE(eventually([&] { return banner_red("reverted") == 0; }, 10s)) << "the banner gone";
  EXPECT_TRUE(saved_with(window, "@tempo 96")) << read_file(song());
  EXPECT_TRUE(read_file(song()).contains("\n@marker 6 turn\n")) << read_file(song());
  window.click(sheet_tab.x, sheet_tab.y);

  // A marker added at the start of the second bar and a jump at it back to the song's
  // start: played from the start, the playhead never passes the marker.
  window.hover(quiet_spot.x, quiet_spot.y);
  window.keys({"Escape", "Escape", "Home", "shift+Right", "ctrl+m"}, 100ms);
  EXPECT_TRUE(saved_with(window, "@marker 4 section-1")) << read_file(song());
  window.click(jumps_tab.x, jumps_tab.y);
  std::this_thread::sleep_for(400ms);
  window.click(add_jump_at_button.x, add_jump_at_button.y);
  std::this_thread::sleep_for(400ms);
  window.click(jump_at_kind.x, jump_at_kind.y);
  std::this_thread::sleep_for(400ms);
  window.click(marker_kind_row.x, marker_kind_row.y);
  EXPECT_TRUE(saved_with(window, "@jump-at section-1 harbour")) << read_file(song());
  window.hover(quiet_spot.x, quiet_spot.y);
  window.keys({"Home", "space"});
  // Once it plays towards the marker, looks a little over a second apart span more
  // than the four beats from the start to the marker (2.5 seconds): the playhead never
  // passes the marker, and between two looks it goes back towards the start.
  const ScreenPoint marker_beat = sheet_point(4, 0);
  const ScreenPoint second_beat = sheet_point(2, 0);
  const auto jump_playhead = [&] { return playhead_column(picture(window, "jump")); };
  ASSERT_TRUE(eventually([&] {
    const auto at = jump_playhead();
    return at.has_value() && *at > second_beat.x;
  }, 20s)) << "playing towards the marker";
  std::optional<int> last_look;
  bool went_back = false;
  for (int look = 0; look < 4; ++look) {
    std::this_thread::sleep_for(700ms);
    const auto at = jump_playhead();
    ASSERT_TRUE(at.has_value()) << "no playhead in the picture";
    EXPECT_LE(*at, marker_beat.x + 8) << "the playhead went past the jump's marker";
    went_back = went_back || (last_look && *at < *last_look);
    last_look = at;
  }
  EXPECT_TRUE(went_back) << "the jump at the marker takes the playhead back to the song's start";
  window.keys({"space"});

  // An echo added to the melody in the layer inspector.
  window.click(inspector_tab.x, inspector_tab.y);
  window.click(layers_tab.x, layers_tab.y);
  std::this_thread::sleep_for(300ms);
  window.click(melody_layer_row.x, melody_layer_row.y);
  std::this_thread::sleep_for(400ms);
  window.click(add_effect_menu.x, add_effect_menu.y);
  std::this_thread::sleep_for(400ms);
  window.click(echo_row.x, echo_row.y);
  EXPECT_TRUE(saved_with(window, "## melody\n@volume 0.8 @effect echo 0.25 0.3 0.4")) << read_file(song());

  // A MIDI file imported from the File menu opens as an untitled tab whose sheet
  // shows its three rising notes; the tab is closed again without saving.
  const fs::path tune = folder_.write("tune.mid", rising_triad_midi());
  folder_.write("answer", tune.string() + "\n");
  window.click(file_menu.x, file_menu.y);
  std::this_thread::sleep_for(400ms);
  window.click(import_midi_row.x, import_midi_row.y);
  EXPECT_TRUE(eventually([&] { return window.title() == "\"untitled * \u2014 Tavrin\""; }, 20s)) << window.title();
  // Fitted into the sheet, a beat is 120 pixels and a semitone 6.9: each note fills its
  // beat on its row, and its row is empty on the next beat.
  const ScreenPicture imported = settled_shot(window, "imported", Point{first_beat_x, sheet_top}, Point{800, sheet_height});
  const std::array<int, 3> note_rows{371, 343, 323};
  for (std::size_t step = 0; step < note_rows.size(); ++step) {
    const int beat_x = first_beat_x + 120 * int(step);
    EXPECT_GT(imported.pixels_where(beat_x + 20, note_rows[step] - 2, 80, 4, piano_blue), 100) << "note " << step;
    EXPECT_EQ(imported.pixels_where(beat_x + 140, note_rows[step] - 2, 80, 4, piano_blue), 0) << "after note " << step;
  }
  window.keys({"ctrl+w"});
  std::this_thread::sleep_for(600ms);
  window.keys({"d"});
  EXPECT_TRUE(eventually([&] { return window.title() == "\"demo.track \u2014 Tavrin\""; }, 10s)) << window.title();

  // The light look chosen in the Settings menu; a last note placed and left unsaved.
  window.click(settings_menu.x, settings_menu.y);
  std::this_thread::sleep_for(400ms);
  window.click(light_row.x, light_row.y);
  EXPECT_TRUE(eventually([&] { return read_file(settings_file()).contains("theme: light\n"); }, 30s))
      << read_file(settings_file());
  const std::string before_last_note = read_file(song());
  const ScreenPoint last_note = sheet_point(7.1f, 19);
  rest_on(window, last_note);
  window.command_click(last_note.x, last_note.y);
  EXPECT_TRUE(eventually([&] { return window.title() == "\"demo.track * \u2014 Tavrin\""; }, 10s)) << window.title();
  EXPECT_EQ(read_file(song()), before_last_note) << "nothing saved before asked";

  // Closing the tab asks about the unsaved note; Save (S) writes it, then the tab goes.
  window.keys({"ctrl+w"});
  std::this_thread::sleep_for(600ms);
  window.keys({"s"});
  const auto flute_notes = [](const std::string& text) {
    std::size_t count = 0;
    for (auto at = text.find("\nflute "); at != std::string::npos; at = text.find("\nflute ", at + 1)) ++count;
    return count;
  };
  EXPECT_TRUE(eventually([&] { return flute_notes(read_file(song())) == flute_notes(before_last_note) + 1; }, 20s))
      << read_file(song());
  EXPECT_TRUE(eventually([&] { return !window.title().contains("demo.track"); }, 10s)) << window.title();
  const std::string left_text = read_file(song());
  const std::string left_settings = read_file(settings_file());
  EXPECT_EQ(window.quit().exit_code, 0);

  // Started again: the song, the settings and the recent list are as left, and the
  // window wears the light look.
  DrivenWindow again(*display_, folder_, {});
  ASSERT_TRUE(again.found());
  // The first pictures may come before the window's first frame.
  EXPECT_TRUE(eventually([&] { return picture(again, "restarted").mean_brightness() > 120.0; }, 30s))
      << "the light look at the next start";
  EXPECT_EQ(read_file(song()), left_text);
  EXPECT_EQ(read_file(settings_file()), left_settings);
  const std::string recent = read_file(recent_file());
  EXPECT_EQ(recent.substr(0, recent.find('\n')), song().string()) << recent;
  EXPECT_EQ(again.quit().exit_code, 0);
}

// The sheet and the mixer worked by hand: a volume point dragged straight down, a bass
// note placed at E1, the view scrolled sideways, a volume typed into its slider, a
// layer put into a group by its menu; then the Controls window searched and closed by
// its ×, and the light look read.
TEST_F(ComposerSession, TheSheetAndItsControlsAsAComposerWorksThem) {
  // The melody's last note gets a volume curve of three points, the middle one at
  // half the note.
  std::string text = read_file(song());
  const std::string last_note = "\npiano 14 -2 2 vol-ramp 0.4\n";
  ASSERT_NE(text.find(last_note), std::string::npos);
  text.replace(text.find(last_note), last_note.size(), "\npiano 14 -2 2\n  volume 0 1, 0.5 1, 1 0.4\n");
  folder_.write("examples/demo.track", text);
  DrivenWindow window(*display_, folder_, {song().string()});
  ASSERT_TRUE(window.found());
  ASSERT_TRUE(eventually([&] { return window.title() == "\"demo.track \u2014 Tavrin\""; }, 60s)) << window.title();
  const auto melody_note = [&](float start) -> std::optional<ostrel::song::Note> {
    const auto model = edit_song::parse_resolved(read_file(song()), song().parent_path());
    if (!model) return std::nullopt;
    for (const auto& layer : model->layers) {
      if (layer.name != "melody") continue;
      for (const auto& note : layer.notes) {
        if (note.start == start) return note;
      }
    }
    return std::nullopt;
  };

  // The volume lane shown (its toggle clicked again if a busy window missed the
  // click, as a user clicks again when the tick does not show), and the note
  // selected: its curve's middle point, found in the lane by its colour, dragged
  // straight down keeps its time.
  const auto lane_toggle_ticked = [&] {
    return picture(window, "lane-toggle").pixels_where(vol_lane_toggle.x - 10, vol_lane_toggle.y - 10, 20, 20,
                                                       accent_green) > 10;
  };
  const auto click_lane_toggle = [&] {
    rest_on(window, vol_lane_toggle);
    window.click(vol_lane_toggle.x, vol_lane_toggle.y);
  };
  click_lane_toggle();
  if (!eventually(lane_toggle_ticked, 10s)) click_lane_toggle();
  ASSERT_TRUE(eventually(lane_toggle_ticked, 10s)) << "the volume lane toggle ticked";
  const ScreenPoint curved = sheet_point(14.5f, -2);
  rest_on(window, curved);
  window.click(curved.x, curved.y);
  const ScreenPoint middle = sheet_point(15.0f, -2);
  std::optional<ScreenPoint> handle;
  ASSERT_TRUE(eventually([&] {
    const ScreenPicture lane = picture(window, "lane");
    long sum_x = 0, sum_y = 0;
    int count = 0;
    for (int y = sheet_top; y < lane.height && y < 680; ++y) {
      for (int x = middle.x - 12; x <= middle.x + 12; ++x) {
        if (lane.pixels_where(x, y, 1, 1, handle_blue) == 1 && y > low_pitch_y) {
          sum_x += x;
          sum_y += y;
          ++count;
        }
      }
    }
    if (count < 12) return false;
    handle = ScreenPoint{int(sum_x / count), int(sum_y / count)};
    return true;
  }, 20s)) << "the middle point's handle in the lane";
  rest_on(window, *handle);
  window.drag(handle->x, handle->y, 0, 10);
  window.keys({"ctrl+s"});
  ASSERT_TRUE(eventually([&] {
    const auto note = melody_note(14);
    return note && note->volume_curve().size() == 3 && note->volume_curve()[1].y < 0.9f;
  }, 20s)) << read_file(song());
  EXPECT_EQ(melody_note(14)->volume_curve()[1].x, 0.5f) << "a drag straight down moves the point in level only";

  // Zoomed out twice about the middle, the sheet shows E1, 41 semitones below A4;
  // a Ctrl+click places a note there.
  window.hover(quiet_spot.x, quiet_spot.y);
  window.keys({"ctrl+minus", "ctrl+minus"}, 300ms);
  const auto zoomed_point = [](float beat, float pitch) {
    const float per_beat = pixels_per_beat * 0.64f;
    const float per_semitone = pixels_per_semitone * 0.64f;
    const float top = low_pitch_y - 48 * pixels_per_semitone;
    return ScreenPoint{int(std::lround(first_beat_x + beat * per_beat)), int(std::lround(top + (24 - pitch) * per_semitone))};
  };
  const ScreenPoint first_melody_note = zoomed_point(0.5f, 7);
  ASSERT_TRUE(eventually([&] {
    return picture(window, "zoomed").pixels_where(first_melody_note.x - 6, first_melody_note.y - 4, 12, 8, piano_blue) > 10;
  }, 20s)) << "the zoomed-out sheet";
  // The bass chosen by its name in the mixer, where every layer has its row.
  rest_on(window, bass_name);
  window.click(bass_name.x, bass_name.y);
  const ScreenPoint e1 = zoomed_point(2.1f, -41);
  rest_on(window, e1);
  window.command_click(e1.x, e1.y);
  window.keys({"ctrl+s"});
  EXPECT_TRUE(eventually([&] {
    const auto model = edit_song::parse_resolved(read_file(song()), song().parent_path());
    if (!model) return false;
    for (const auto& layer : model->layers) {
      for (const auto& note : layer.notes) {
        if (layer.name == "bass" && note.start == 2.0f && note.pitch == -41.0f) return true;
      }
    }
    return false;
  }, 20s)) << "a bass note at E1, beat 2\n" << read_file(song());
  rest_on(window, mixer_all);
  window.click(mixer_all.x, mixer_all.y);

  // Shift+wheel turned towards the user scrolls the sheet to the right, as far as the
  // song's end: of its sixteen beats only the last notes' ends stay in view.
  const auto notes_in_view = [&](const std::string& name) {
    return picture(window, name).pixels_where(first_beat_x, sheet_top, 800, sheet_height - 60, piano_blue);
  };
  const int notes_before = notes_in_view("before-sideways");
  EXPECT_GT(notes_before, 50);
  window.hover(700, 400);
  window.key_down("shift");
  window.wheel(12);
  window.key_up("shift");
  EXPECT_TRUE(eventually([&] { return notes_in_view("sideways") < notes_before / 4; }, 20s))
      << "Shift+wheel scrolls sideways";

  // A double click on the melody's volume slider opens its field on the volume as it
  // was, wherever on the track it lands; the typed volume is one undo step.
  ASSERT_TRUE(type_by_double_click(window, melody_volume_slider, "0.5")) << "the double click opens the slider for typing";
  EXPECT_TRUE(saved_with(window, "@volume 0.5")) << read_file(song());
  window.keys({"ctrl+z"});
  EXPECT_TRUE(saved_with(window, "@volume 0.8")) << "one undo gives the volume before the double click back\n"
                                                 << read_file(song());

  // A group made in the mixer; the bass's group menu opens inside the window and
  // puts the bass into "Group 1".
  rest_on(window, add_group_button);
  window.click(add_group_button.x, add_group_button.y);
  ASSERT_TRUE(eventually([&] { return read_file(settings_file()).contains("group: Group 1 = \n"); }, 20s))
      << read_file(settings_file());
  // Looked at before and after the click with the pointer resting on the menu's box,
  // so that only the menu differs.
  rest_on(window, bass_group_menu);
  const ScreenPicture closed_menu = settled_picture(window, folder_ / "group-menu-closed.ppm", Point{mixer_area.x, mixer_area.y},
                                                    Point{1400 - mixer_area.x, 800 - mixer_area.y});
  window.click(bass_group_menu.x, bass_group_menu.y);
  const fs::path menu_shot = folder_ / "group-menu.ppm";
  std::optional<std::pair<ScreenPoint, ScreenPoint>> menu;
  ASSERT_TRUE(eventually([&] {
    if (!window.screenshot(menu_shot)) return false;
    menu = changed_box(read_screen_picture(menu_shot), closed_menu, mixer_area, bass_group_menu);
    return menu && menu->second.y - menu->first.y > 40;
  }, 20s)) << "the group menu opens without the pointer moving";
  const auto [menu_min, menu_max] = *menu;
  EXPECT_GE(menu_min.y, 0);
  EXPECT_LT(menu_max.y, closed_menu.height) << "the group menu inside the window";
  // Its entries, "\u2014" and "Group 1", one above the other, whichever way it opened.
  const ScreenPoint group_one{(menu_min.x + menu_max.x) / 2, menu_max.y - 20};
  rest_on(window, group_one);
  window.click(group_one.x, group_one.y);
  EXPECT_TRUE(eventually([&] { return read_file(settings_file()).contains("group: Group 1 = bass\n"); }, 20s))
      << read_file(settings_file());

  // The Controls window, opened with Alt+H, finds the commands that jump; its × closes it.
  window.hover(quiet_spot.x, quiet_spot.y);
  const WatchedArea list = controls_list(window, folder_ / "controls.ppm");
  const auto [without_controls, every_command] = open_controls(window, list);
  ASSERT_GT(list.changed(every_command, without_controls), 2000) << "the Controls window shows";
  window.type("jump");
  EXPECT_GT(list.changed(list.settled(), every_command), 500) << "the commands that jump, listed alone";
  rest_on(window, {controls_close.x, controls_close.y});
  window.click(controls_close.x, controls_close.y);
  EXPECT_TRUE(eventually([&] { return list.changed(list.settled(), without_controls) == 0; }, 20s))
      << "closed by its \u00D7";

  // The light look chosen in the Settings menu, once the menu shows: its texts read on
  // their panels.
  const ScreenPicture dark = settled_shot(window, "dark", Point{light_row.x - 40, light_row.y - 8}, Point{80, 16});
  window.click(settings_menu.x, settings_menu.y);
  ASSERT_TRUE(eventually([&] {
    return picture(window, "settings-menu").pixels_changed_from(dark, light_row.x - 40, light_row.y - 8, 80, 16) > 50;
  }, 20s)) << "the Settings menu opens";
  window.click(light_row.x, light_row.y);
  ASSERT_TRUE(eventually([&] { return read_file(settings_file()).contains("theme: light\n"); }, 30s));
  ASSERT_TRUE(eventually([&] { return picture(window, "light-shown").mean_brightness() > 120.0; }, 30s));
  const ScreenPicture light = settled_picture(window, folder_ / "light.ppm", Point{0, 0}, Point{1400, 800});
  for (const TextPlace& place : light_texts) {
    EXPECT_GE(text_contrast(light, place), 4.5) << place.what;
  }
  window.quit();
}


// A composer's song of a verse that jumps at its "chorus" marker into the refrain,
// with the motif "hit" to fire as a stinger. At 120 bpm a beat is 24000 frames of the
// bus. The verse and the refrain each open with a short note; the refrain's soft one
// at beat 0.75 closes the beat its notes span, the loop region made from them.
constexpr std::string_view live_song = R"(# Songs

## verse
@tempo 120
@length 8
@marker 4 chorus
@layer verse beat
@jump-at chorus refrain

## refrain
@tempo 120
@length 32
@layer refrain beat

# Layers

## verse beat
beep 0 0 0.25

## refrain beat
beep 0 0 0.25
beep 0.75 0 0.25 volume 0.02

)";

constexpr double live_beat = 24000.0;
constexpr double live_bar = 4.0 * live_beat;

// Live playback as the composer hears it, from the captured sound: played from the
// start, the jump at the marker enters the refrain on the verse's beat 4; a stinger
// fired from the Live panel while the refrain plays sounds on a bar line of the
// refrain, the first after the click; and the refrain's first beat, selected and made
// the loop region, repeats a beat long. Each to the millisecond.
TEST_F(ComposerSession, LivePlaybackPutsTheJumpTheStingerAndTheLoopOnTheirBeats) {
  const fs::path file = folder_.write("live.track", std::string(live_song) + std::string(beep_and_hit));
  DrivenWindow window(*display_, folder_, {file.string()});
  ASSERT_TRUE(window.found());
  ASSERT_TRUE(eventually([&] { return window.title() == quoted_title("live.track"); }, 60s)) << window.title();
  CapturedSound sound(folder_ / "sound.raw");

  // The Live panel, shown once its stinger button is drawn: its label reads bright
  // where the panel before it was dark.
  rest_on(window, {live_tab.x, live_tab.y});
  window.click(live_tab.x, live_tab.y);
  ASSERT_TRUE(eventually([&] {
    return picture(window, "live").bright_pixels(hit_stinger.x - 16, hit_stinger.y - 8, 40, 17, 150) > 20;
  }, 20s)) << "the Live panel's stinger button";

  window.hover(quiet_spot.x, quiet_spot.y);
  window.keys({"Home", "space"});
  const std::vector<std::size_t> opened = sound.onsets_heard(0, 2);
  ASSERT_GE(opened.size(), 2u);
  const auto verse = static_cast<double>(opened[0]);
  const auto refrain = static_cast<double>(opened[1]);
  EXPECT_NEAR(refrain - verse, 4.0 * live_beat, bus_millisecond)
      << "the jump at the marker came " << (refrain - verse - 4.0 * live_beat) / bus_millisecond << " ms off its beat";

  // The stinger waits for the bar line after the mixer's beat when the click came.
  rest_on(window, {hit_stinger.x, hit_stinger.y});
  const auto before_click = static_cast<double>(sound.frames());
  window.click(hit_stinger.x, hit_stinger.y);
  const auto after_click = static_cast<double>(sound.frames());
  const std::vector<std::size_t> stung = sound.onsets_heard(static_cast<std::size_t>(refrain + live_beat), 1);
  ASSERT_FALSE(stung.empty()) << "the stinger was not heard";
  expect_on_the_bar_after_the_click(static_cast<double>(stung.front()), refrain, live_bar, before_click, after_click);

  // Paused, the refrain's notes selected and made the loop region, and resumed: the
  // region starts over, and each pass is a beat long.
  window.hover(quiet_spot.x, quiet_spot.y);
  std::this_thread::sleep_for(300ms);
  const std::size_t looped_from = sound.frames();
  window.keys({"space", "ctrl+a", "ctrl+l", "space"}, 150ms);
  const std::vector<std::size_t> passes = sound.onsets_heard(looped_from, 5);
  window.keys({"space"});
  ASSERT_GE(passes.size(), 5u);
  for (std::size_t pass = 1; pass < 5; ++pass) {
    EXPECT_NEAR(static_cast<double>(passes[pass] - passes[pass - 1]), live_beat, bus_millisecond) << "pass " << pass;
  }
  EXPECT_EQ(window.quit().exit_code, 0);
}

}  // namespace
}  // namespace tavrin::test
