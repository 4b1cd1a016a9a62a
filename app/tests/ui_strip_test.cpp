// The transport strip under the top bar, its Edit menu (markers and time), the
// humming settings and the command kinds, driven through headless frames of the
// whole editor.

#include "tavrin/ui/toolbar/strip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "app_fixture.hpp"
#include "playback_rig.hpp"
#include "row_text.hpp"
#include "tavrin/app/zoom_bounds.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/settings/file.hpp"
#include "tavrin/ui/shortcuts/groups.hpp"
#include "tavrin/ui/toolbar/toolbar.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::ui::toolbar {
namespace {

using Kind = Command::Kind;
namespace fs = std::filesystem;

// Each test starts from the small song, loaded from a file in the scratch folder, and draws the
// whole editor window, so a click passes through the same frames as in use. The helpers find their
// targets in the last frame's draw data: a frame has to be drawn before anything can be looked up
// or clicked.
class Strip : public test::EditorTest {
 protected:
  void SetUp() override { io::load_path(app, scratch.write("tune.track", std::string(test::small_song))); }

  test::HeadlessGui::View view() {
    return [this] { ui::window_ui(app, gui.widgets(), window_); };
  }
  void frames(int count = 2) {
    for (int round = 0; round < count; ++round) frame();
  }
  std::size_t drawn(std::string_view text) { return test::count_text(gui.draw_data(), text); }
  // Nothing drawn gives nullopt before the index is worked out, since count - 1 would wrap round
  // for a count of 0. With three drawings, `last` asks for index 2.
  std::optional<test::Rect> shown(std::string_view text, bool last = false) {
    const std::size_t count = drawn(text);
    if (count == 0) return std::nullopt;
    return test::find_text(gui.draw_data(), text, last ? count - 1 : 0);
  }
  // Clicks the text; `last`: its last drawing (a menu's row rather than a ruler's).
  void click(std::string_view text, bool last = false) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
    // missed click still run and may fail as well.
    const auto found = shown(text, last);
    ASSERT_TRUE(found) << text;
    gui.click(found->centre(), view());
    frame();
  }
  // Clicks the first drawing of the text right of the anchor on its row.
  void click_beside(std::string_view anchor, std::string_view text) {
    const auto found = test::text_beside(gui.draw_data(), anchor, text);
    ASSERT_TRUE(found) << text << " beside " << anchor;
    gui.click(found->centre(), view());
    frame();
  }
  void open_edit_menu() {
    // The menu's button can only be found once it has been drawn, hence the frames before the
    // click.
    frames();
    click("Edit");
  }
  // A press at the point, moved by `steps` in frames, then released.
  void drag(ImVec2 from, const std::vector<float>& steps, const std::function<void()>& each = {}) {
    // The pointer rests at the point for a frame before the button goes down, so the control is
    // hovered when the press comes. The steps add up: four of 10 end 40 pixels to the right.
    // `each` runs after every step's frame with the button still held, which lets a test look at
    // the state in the middle of a drag.
    gui.move_pointer(from);
    frame();
    gui.set_button(ImGuiMouseButton_Left, true);
    frame();
    float x = from.x;
    for (const float step : steps) {
      x += step;
      gui.move_pointer({x, from.y});
      frame();
      if (each) each();
    }
    gui.set_button(ImGuiMouseButton_Left, false);
    frame();
    frame();
  }

  // Kept across frames, because every view call hands the same window state to window_ui.
  WindowFrame window_;
};

TEST(Commands, TheEighteenKindsComeInTheirOrder) {
  const std::vector<Kind> order = {Kind::NewDocument,  Kind::NewSong,      Kind::Open,       Kind::OpenAgain,
                                   Kind::OpenLink,     Kind::Reload,       Kind::Save,       Kind::SaveAs,
                                   Kind::Undo,         Kind::Redo,         Kind::CloseDocument, Kind::Quit,
                                   Kind::ImportSounds, Kind::ImportLink,   Kind::ImportMidi, Kind::ExportAudio,
                                   Kind::ExportStems,  Kind::ExportPack};
  ASSERT_EQ(order.size(), 18u);
  // Each kind's number must equal its place in the list, from 0 to 17, so a kind put in between or
  // moved fails here.
  for (std::size_t index = 0; index < order.size(); ++index) EXPECT_EQ(static_cast<std::size_t>(order[index]), index);
}

TEST(ShortcutGroups, FourGroupsOfElevenElevenSixAndElevenRows) {
  const auto groups = shortcuts::groups();
  // Stops the test when the count is off, as the loop below indexes the expected list by the
  // group's position.
  ASSERT_EQ(groups.size(), 4u);
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"Playback", 11}, {"Edit", 11}, {"View", 6}, {"Mouse", 11}};
  for (std::size_t index = 0; index < groups.size(); ++index) {
    EXPECT_EQ(groups[index].title, expected[index].first);
    EXPECT_EQ(groups[index].rows.size(), expected[index].second) << groups[index].title;
  }
  using Row = std::pair<std::string, std::string>;
  EXPECT_EQ(groups[0].rows[0], (Row{"Play/Pause", "Space"}));
  EXPECT_EQ(groups[0].rows[6], (Row{"Previous/next note, else seek a beat", "\u2B05 \u00B7 \u27A1"}));
  EXPECT_EQ(groups[0].rows[10], (Row{"Add a marker at the playhead", "Ctrl+M"}));
  EXPECT_EQ(groups[1].rows[4], (Row{"Raise/lower selection volume", "\u2B06 \u00B7 \u2B07 (Shift = coarse)"}));
  EXPECT_EQ(groups[1].rows[7], (Row{"Insert empty beats \u2014 the region, else a snap step", "Ctrl+I"}));
  EXPECT_EQ(groups[2].rows[0], (Row{"Zoom at the cursor \u00B7 centred", "Ctrl+wheel \u00B7 Ctrl +/\u2212"}));
  EXPECT_EQ(groups[3].rows[10],
            (Row{"Switch off snapping", "Alt+drag \u00B7 Alt+Ctrl+click \u00B7 Shift once a drag is under way"}));
  for (const auto& group : groups) EXPECT_NE(group.title, "File and history");
}

TEST(SnapText, TheClosedBoxNamesTheKnownStepsOnly) {
  // Zero and negative steps both read "Off". The thirds and sixths are given as the float
  // divisions themselves, and a step outside the list, such as 0.2 or 2, reads "?" rather than the
  // nearest known one.
  const std::vector<std::pair<float, std::string_view>> cases = {
      {0.0f, "Off"}, {-1.0f, "Off"}, {1.0f, "1"},      {0.5f, "1/2"}, {1.0f / 3.0f, "1/3"},
      {0.25f, "1/4"}, {1.0f / 6.0f, "1/6"}, {0.125f, "1/8"}, {0.2f, "?"},   {2.0f, "?"}};
  for (const auto& [snap, text] : cases) EXPECT_EQ(snap_text(snap), text) << snap;
  EXPECT_EQ(octave_text(0), "Oct +0");
  EXPECT_EQ(octave_text(4), "Oct +4");
  EXPECT_EQ(octave_text(-4), "Oct -4");
}

TEST_F(Strip, TheNewFileRowsActInTheFrameOfTheirCommand) {
  // The mode is checked before any frame is drawn, so the command must act within the call and not
  // be put off to a later frame.
  toolbar::run(app, gui.widgets(), Command::of(Kind::OpenLink));
  EXPECT_EQ(app.files->link_mode, io::LinkMode::Open);
  frames();
  EXPECT_EQ(drawn("Paste a .track URL to open:"), 1u);
  toolbar::run(app, gui.widgets(), Command::of(Kind::ImportLink));
  EXPECT_EQ(app.files->link_mode, io::LinkMode::Import);
  // Closes the link prompt by hand, so that the file import below starts without it.
  app.files->link_mode = io::LinkMode::Closed;
  fake_zenity((scratch / "kit.track").string());
  scratch.write("kit.track", "# Sounds\n\n## snare\nsine 1\n");
  toolbar::run(app, gui.widgets(), Command::of(Kind::ImportSounds));
  answer_dialog();
  ASSERT_EQ(app.model().imports.size(), 1u);
  // The import is stored relative to the song: both files lie in the scratch folder, so only the
  // file name is left of the full path that the dialog answers.
  EXPECT_EQ(app.model().imports[0].path, "kit.track");
}

TEST_F(Strip, EachControlDoesWhatItSays) {
  struct Case {
    std::string_view label;
    std::function<bool(const App&)> before;
    std::function<bool(const App&)> after;
  };
  const std::vector<Case> cases = {
      {"Loop", [](const App& a) { return !a.loop_playback; }, [](const App& a) { return a.loop_playback; }},
      {"Rec", [](const App& a) { return !a.recording; }, [](const App& a) { return a.recording; }},
      {"vollane", [](const App& a) { return !a.volume_lane; }, [](const App& a) { return a.volume_lane; }},
      {"layerrows", [](const App& a) { return !a.layer_rows; }, [](const App& a) { return a.layer_rows; }},
  };
  frames();
  for (const Case& c : cases) {
    // Checks that the switch is still off first, so the click is what turns it on.
    EXPECT_TRUE(c.before(app)) << c.label;
    click(c.label);
    EXPECT_TRUE(c.after(app)) << c.label;
  }
}

TEST_F(Strip, TheOctaveStaysWithinFourAndCarriesItsSign) {
  frames();
  EXPECT_EQ(drawn("Oct+0"), 1u);
  // Six presses from 0 reach 4 after the fourth, and the last two must change nothing. The label
  // is built anew for each press, as it is the anchor of the click and changes with the octave.
  // Its space is taken out to match the drawn form, "Oct+0".
  for (int press = 0; press < 6; ++press) {
    std::string label = octave_text(app.piano_octave);
    std::erase(label, ' ');
    click_beside(label, "+");
  }
  EXPECT_EQ(app.piano_octave, 4);
  EXPECT_EQ(drawn("Oct+4"), 1u);
  app.piano_octave = -4;
  frames();
  // The octave's minus is the first "-" to the right of "Rec" on that row, so "Rec" serves as the
  // anchor.
  click_beside("Rec", "-");
  EXPECT_EQ(app.piano_octave, -4);
  EXPECT_EQ(drawn("Oct-4"), 1u);
}

TEST_F(Strip, PlayReadsPlayWhileStoppedAndAFailedStartShowsItsErrorInRed) {
  frames();
  EXPECT_EQ(drawn("\u25B6Play"), 1u);
  EXPECT_EQ(drawn("\u23F8Pause"), 0u);
  app.play_error = "fix parse errors first";
  frames();
  EXPECT_EQ(drawn("fixparseerrorsfirst"), 1u);
  EXPECT_GT(gui.vertices_with_colour(IM_COL32(255, 0, 0, 255)), 0u);
  app.play_error.reset();
  frames();
  EXPECT_EQ(drawn("fixparseerrorsfirst"), 0u);
  // With the error gone no red is left in the frame, which shows that the red counted before
  // belonged to the message.
  EXPECT_EQ(gui.vertices_with_colour(IM_COL32(255, 0, 0, 255)), 0u);
}

TEST_F(Strip, SnapShowsQuestionMarkForAnUnknownStepAndPicksAListedOne) {
  app.snap = 0.2f;
  frames();
  ASSERT_TRUE(test::text_beside(gui.draw_data(), "Snap", "?"));
  click_beside("Snap", "?");
  // Takes the last drawing of "1/2", which is the row in the list just opened.
  click("1/2", true);
  EXPECT_EQ(app.snap, 0.5f);
  frames();
  EXPECT_TRUE(test::text_beside(gui.draw_data(), "Snap", "1/2"));
}

// Ctrl+click opens a number control's text box; the text and Enter commit it.
TEST_F(Strip, TypedZoomsStayWithinTheSheetsLimitsAndNoNumberControlTakesANonFiniteValue) {
  // The song has an explicit length of 16, so the length control reads "16.00" and can be found by
  // that text further down.
  io::load_path(app, scratch.write("long.track", "# Songs\n\n## tune\n@tempo 120\n@length 16\n@layer lead\n\n"
                                                 "# Layers\n\n## lead\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n"));
  // Ctrl goes down a frame before the button, so that the press is seen as a Ctrl+click and opens
  // the text box instead of starting a drag. The text gets a frame of its own before Enter commits
  // it.
  const auto type_at = [&](ImVec2 at, std::string_view text) {
    gui.move_pointer(at);
    frame();
    gui.hold_key(SDLK_LCTRL, {.ctrl = true});
    frame();
    gui.set_button(ImGuiMouseButton_Left, true);
    frame();
    gui.set_button(ImGuiMouseButton_Left, false);
    gui.release_key(SDLK_LCTRL);
    frames();
    gui.type_text(text);
    frame();
    gui.press_key(SDLK_RETURN);
    frames();
  };
  frames();
  const auto zoom_label = shown("Zoom");
  ASSERT_TRUE(zoom_label);
  // The control is reached from its label: past the label's right edge and the style's item
  // spacing, then 55 pixels into the control.
  const ImVec2 zoom{zoom_label->max.x + ImGui::GetStyle().ItemSpacing.x + 55.0f, zoom_label->centre().y};
  struct Case {
    std::string_view typed;
    float zoom;  // NaN: the zoom as it was
  };
  // NaN serves as the mark for "unchanged". It is unequal even to itself, so the check below asks
  // isnan rather than comparing.
  const float kept = std::numeric_limits<float>::quiet_NaN();
  // The cases build on one another: 1e9 is held to the upper limit, "nan" and "inf" must then
  // leave that value alone, -5 is raised to the lower limit and 60 is taken as typed. Infinity is
  // thus refused, not cut down to the limit.
  for (const Case& c : {Case{"1e9", max_px_per_beat}, Case{"nan", kept}, Case{"inf", kept}, Case{"-5", min_px_per_beat},
                        Case{"60", 60.0f}}) {
    const float before = app.px_per_beat;
    type_at(zoom, c.typed);
    EXPECT_EQ(app.px_per_beat, std::isnan(c.zoom) ? before : c.zoom) << c.typed;
  }
  // The document's text is compared as well as the length, so a refused value may not show up in
  // the published text either.
  const std::string text = app.source_text();
  for (const std::string_view typed : {"nan", "inf", "-inf"}) {
    const auto length = shown("16.00");
    ASSERT_TRUE(length);
    type_at(length->centre(), typed);
    EXPECT_EQ(app.model().length, 16.0f) << typed;
    EXPECT_EQ(app.source_text(), text) << typed;
  }
}

TEST_F(Strip, QuantizeIsDisabledWithoutASelection) {
  // A start of 0.1 lies off the grid, so a quantize that ran would be visible. It is written out
  // before the text is taken, or that text would still hold the old start.
  app.model().layers[0].notes.edit()[0].start = 0.1f;
  app.reserialize();
  frames();
  const std::string text = app.source_text();
  click("Quantize");
  EXPECT_EQ(app.source_text(), text) << "nothing selected, nothing quantized";
  app.sheet_selection = {{0, 0}};
  frames();
  click("Quantize");
  EXPECT_EQ(app.model().layers[0].notes[0].start, 0.0f);
}

TEST_F(Strip, TheTimeMenuInsertsASnapStepAtThePlayheadOrABeatWithSnapOff) {
  app.play_position = 6.0f;
  open_edit_menu();
  ASSERT_EQ(drawn("Insert0.25beatsat6"), 1u);
  EXPECT_EQ(drawn("Removetheregion"), 1u);
  click("Insert0.25beatsat6");
  EXPECT_EQ(app.status, "Inserted 0.25 beats at 6");
  EXPECT_EQ(drawn("Insert0.25beatsat6"), 0u) << "the menu closed";
  app.snap = 0.0f;
  // With snapping off there is no step to insert, so the length falls back to one beat at the
  // playhead. A region takes precedence over both: 2 to 6 gives a start of 2 and a length of 4.
  EXPECT_EQ(insertion(app), (std::pair{6.0f, 1.0f}));
  app.loop_region = {{2.0f, 2.0f}};
  EXPECT_EQ(insertion(app), (std::pair{6.0f, 1.0f})) << "an empty region counts as none";
  app.loop_region = {{2.0f, 6.0f}};
  EXPECT_EQ(insertion(app), (std::pair{2.0f, 4.0f}));
}

TEST_F(Strip, TheScaleGroupActsOnlyOnARegion) {
  open_edit_menu();
  click("\u00D72", true);
  // Looks only at the start of the status, as it may be unset or hold another message.
  EXPECT_FALSE(app.status && app.status->starts_with("Scaled")) << "no region: disabled";
  app.loop_region = {{0.0f, 2.0f}};
  frames();
  // The menu may or may not still be open after the click on the disabled row. "Apply" is drawn
  // while it is open, and a click on "Edit" then could close it, so it is clicked only when
  // "Apply" is absent.
  if (drawn("Apply") == 0) click("Edit");
  click("\u00D72", true);
  EXPECT_EQ(app.status, "Scaled 0..2 by 2\u00D7");
  // The region grows with its contents: 0 to 2, doubled, becomes 0 to 4.
  EXPECT_EQ(app.loop_region, (std::pair{0.0f, 4.0f}));
}

TEST_F(Strip, TheMarkersMenuAddsNamedMarkersAtThePlayhead) {
  app.play_position = 8.0f;
  open_edit_menu();
  EXPECT_EQ(drawn("Nomarkersyet."), 1u);
  click("+Markerat8.00");
  ASSERT_EQ(app.model().markers.size(), 1u);
  EXPECT_EQ(app.model().markers[0].name, "section-1");
  EXPECT_EQ(app.model().markers[0].beat, 8.0f);
  // The menu is opened again for the second marker. The playhead has not moved, so both markers
  // lie at beat 8, and the second gets the next number instead of replacing the first.
  click("Edit");
  click("+Markerat8.00");
  EXPECT_EQ(app.model().markers[1].name, "section-2");
}

TEST_F(Strip, AMarkerDraggedAcrossItsNeighbourStaysTheDraggedOne) {
  app.model().markers = {{"intro", 0.0f}, {"verse", 4.0f}};
  app.reserialize();
  app.play_position = 2.0f;
  open_edit_menu();
  // The last "0.00" drawn is the beat field of "intro" in the menu.
  const auto field = shown("0.00", true);
  ASSERT_TRUE(field);
  // Forty pixels carry "intro" from 0 past "verse" at 4. Sorting in the middle of the drag would
  // put "verse" in the row under the pointer, and the rest of the drag would then move the wrong
  // marker, so the order may change only after the release.
  drag(field->centre(), {10.0f, 10.0f, 10.0f, 10.0f}, [&] {
    ASSERT_EQ(app.model().markers.size(), 2u);
    EXPECT_EQ(app.model().markers[0].name, "intro") << "the rows stay while the pointer holds one";
    EXPECT_EQ(app.model().markers[1].beat, 4.0f) << "the neighbour never moves";
  });
  ASSERT_EQ(app.model().markers.size(), 2u);
  EXPECT_EQ(app.model().markers[0].name, "verse") << "sorted once the drag ended";
  EXPECT_EQ(app.model().markers[1].name, "intro");
  EXPECT_GT(app.model().markers[1].beat, 4.0f);
}

TEST_F(Strip, ARecordingNameAboveTheSixteenBitCharactersIsReadOnly) {
  frames();
  const auto hum = shown("Hum");
  ASSERT_TRUE(hum);
  // The note sign lies above U+FFFF and does not fit a 16-bit character, so a text box built on
  // those could not give the name back unchanged. The typed "x" must therefore have no effect.
  app.files->recording_name = "take\U0001F3B5";
  frames();
  // The field sits left of the humming button.
  gui.click({hum->min.x - 60.0f, hum->centre().y}, view());
  gui.type_text("x");
  frames();
  EXPECT_EQ(app.files->recording_name, "take\U0001F3B5");
}

TEST_F(Strip, OneSettingsWritePerHummingDrag) {
  const fs::path file = scratch / "config" / "tavrin" / "settings";
  frames();
  click_beside("Hum", "\u2699");
  // Removed once the settings are open, so that a file found later can only come from a new write.
  fs::remove(file);
  const auto smoothing = shown("smoothing");
  ASSERT_TRUE(smoothing);
  // The slider lies to the left of its label, so the drag starts 60 pixels before the label's
  // edge.
  const ImVec2 track{smoothing->min.x - 60.0f, smoothing->centre().y};
  drag(track, {30.0f, 30.0f, 30.0f}, [&] {
    EXPECT_FALSE(fs::exists(file)) << "nothing is written while the slider is held";
  });
  ASSERT_TRUE(fs::exists(file));
  EXPECT_NE(app.settings.hum_smoothing, 2u);
  // The saved copy has caught up with the settings, so the idle frames that follow find nothing
  // left to write.
  EXPECT_EQ(app.saved_settings, app.settings);
  fs::remove(file);
  frames(4);
  EXPECT_FALSE(fs::exists(file)) << "written once, when the drag ended";
}

TEST_F(Strip, BackToDefaultsWritesOnlyWhatChanged) {
  const fs::path file = scratch / "config" / "tavrin" / "settings";
  frames();
  click_beside("Hum", "\u2699");
  fs::remove(file);
  // The first reset changes no value and so must not touch the disk. The glide switch then makes a
  // real difference, and the second reset has something to write.
  click("Backtodefaults");
  frames(2);
  EXPECT_FALSE(fs::exists(file)) << "every parameter was at its default";
  click("Followthesungpitch");
  EXPECT_TRUE(app.settings.hum_glide);
  frames(2);
  ASSERT_TRUE(fs::exists(file));
  // Clears away the write made by the switch, so the last check sees only the one made by the
  // reset.
  fs::remove(file);
  click("Backtodefaults");
  frames(2);
  EXPECT_FALSE(app.settings.hum_glide);
  EXPECT_TRUE(fs::exists(file));
}

// The strip over a song that plays: a button whose label follows the transport
// keeps its width, so nothing after it moves under the pointer.
class PlayingStrip : public test::PlaybackTest {
 protected:
  std::optional<test::Rect> shown(std::string_view text) const { return test::find_text(gui.draw_data(), text); }
};

TEST_F(PlayingStrip, StartingPlaybackMovesNoControlAfterThePlayButton) {
  load(test::steady_song);
  frame();
  frame();
  ASSERT_TRUE(shown("Play"));
  // "Rec" stands for the controls after the play button: it would shift if the button changed its
  // width between "Play" and "Pause".
  const std::optional<test::Rect> stopped = shown("Rec");
  ASSERT_TRUE(stopped);
  start();
  // Without this check a start that failed would leave the label as it was, and the positions
  // below would agree without proving anything.
  ASSERT_TRUE(shown("Pause")) << "the song plays";
  const std::optional<test::Rect> playing = shown("Rec");
  ASSERT_TRUE(playing);
  EXPECT_FLOAT_EQ(playing->min.x, stopped->min.x);
  EXPECT_FLOAT_EQ(playing->min.y, stopped->min.y);
}

}  // namespace
}  // namespace tavrin::ui::toolbar
