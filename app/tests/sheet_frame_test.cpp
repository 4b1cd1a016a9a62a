// The sheet panel in headless frames: a note drawn at the pixel the mapping gives and
// found there by the hit test, the chrome, the empty sheet, and drawing that follows
// the screen rather than the song.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "brevik/panel.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/sheet/sheet.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace tavrin::ui::sheet {
namespace {

using ostrel::song::Note;
using Layer = ostrel::track::multisong::Layer;

class SheetFrame : public ::testing::Test {
 protected:
  test::HeadlessGui gui{{1000, 600}};
  App app{App::Bare{}};
  CanvasPass pass;

  SheetFrame() { app.fit_request = false; }

  void frame() {
    gui.frame([&] { brevik::fill_window("root", [&](const brevik::Rect& area) { pass = sheet_panel(app, area); }); });
  }
  Layer& layer(std::string name) {
    app.model().layers.emplace_back(std::move(name));
    return app.model().layers.back();
  }
};

TEST_F(SheetFrame, ANoteIsDrawnInItsColourWhereTheMappingPutsItAndHitThere) {
  layer("lead").notes = {Note::flat("beep", 2, 0, 1)};
  frame();
  // Beat 2 at 60 px per beat right of the 40 px gutter; pitch 0 is 24 rows of 8 px
  // below the range's top, which is 31 px below the content's top.
  const auto drawn = gui.bounds_of_colour(draw::packed(draw::note_color(0, "beep")));
  ASSERT_TRUE(drawn.has_value());
  EXPECT_NEAR(drawn->min.x, 160, 1);
  EXPECT_NEAR(drawn->max.x, 220, 1);
  EXPECT_NEAR(drawn->centre().y, 223, 1);
  const auto hits = pass.notes_at({190, 223});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], (NoteHit{0, 0, 220}));
  EXPECT_TRUE(pass.notes_at({190, 240}).empty());
  EXPECT_TRUE(pass.editable_drawn);
}

// A motif's sheet opened from the song's keeps the song's beat width, so notes placed
// by eye land on the beats they would in the song; a reset zoom afterwards fits again.
TEST_F(SheetFrame, AMotifSheetOpensAtTheBeatWidthOfTheSheetItCameFrom) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 48)};
  app.model().motifs["riff"] = {Note::flat("beep", 0, 0, 1)};
  app.px_per_beat = 60.0f;
  frame();
  app.enter_subject(SheetSubject{SheetSubject::Motif{"riff"}});
  frame();
  EXPECT_FALSE(app.fit_request) << "the motif's sheet was fitted";
  EXPECT_EQ(app.px_per_beat, 60.0f);
  app.fit_request = true;
  frame();
  EXPECT_NE(app.px_per_beat, 60.0f) << "only the first fit keeps the beat width";
}

TEST_F(SheetFrame, TheRulerNumbersBarsAndTheGutterNamesTheCs) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 16)};
  app.px_per_beat = 10;
  frame();
  // 16 beats at 10 px fill less than the panel: the content spans 16 + 96 beats.
  EXPECT_TRUE(test::find_text(gui.draw_data(), "1").has_value());
  EXPECT_TRUE(test::find_text(gui.draw_data(), "C4").has_value());
  EXPECT_TRUE(test::find_text(gui.draw_data(), "C5").has_value());
  const auto ruler = gui.bounds_of_colour(IM_COL32(32, 32, 32, 255));
  ASSERT_TRUE(ruler.has_value());
  EXPECT_NEAR(ruler->min.y, 0, 1);
  EXPECT_NEAR(ruler->max.y, 27, 1);
  const auto gutter = gui.bounds_of_colour(IM_COL32(200, 200, 200, 255));
  ASSERT_TRUE(gutter.has_value());
  EXPECT_LE(gutter->max.x, 40);
}

// The places in the draw list of the vertices of a colour, in paint order.
std::vector<int> painted(const ImDrawList& list, ImU32 colour) {
  std::vector<int> places;
  for (int vertex = 0; vertex < list.VtxBuffer.Size; ++vertex) {
    if (list.VtxBuffer[vertex].col == colour) places.push_back(vertex);
  }
  return places;
}

TEST_F(SheetFrame, TheGutterNamesItsCsOverTheKeysHoweverSmallTheRows) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 4)};
  app.px_per_semitone = 5;
  frame();
  frame();
  ASSERT_TRUE(test::find_text(gui.draw_data(), "C4").has_value());
  // The sheet's own list: the one that paints the names of the Cs.
  const ImDrawData& data = gui.draw_data();
  const ImDrawList* sheet = nullptr;
  for (int list = 0; list < data.CmdListsCount; ++list) {
    if (!painted(*data.CmdLists[list], IM_COL32(10, 10, 10, 255)).empty()) sheet = data.CmdLists[list];
  }
  ASSERT_NE(sheet, nullptr);
  const int first_name = painted(*sheet, IM_COL32(10, 10, 10, 255)).front();
  for (const ImU32 key : {IM_COL32(200, 200, 200, 255), IM_COL32(30, 30, 30, 255)}) {
    const std::vector<int> keys = painted(*sheet, key);
    ASSERT_FALSE(keys.empty());
    EXPECT_LT(keys.back(), first_name) << "a key painted over a name, which a smaller row would cut in half";
  }
  // Under the name, over the keys beside its own, a patch of its key's white: one
  // shape of that colour (its vertices and their smoothed edges one run of the list)
  // that holds the whole name.
  const ImU32 white = IM_COL32(200, 200, 200, 255);
  const test::Rect name = *test::find_text(gui.draw_data(), "C4");
  bool patched = false;
  std::optional<test::Rect> shape;
  for (int vertex = 0; vertex <= sheet->VtxBuffer.Size; ++vertex) {
    const ImU32 colour = vertex < sheet->VtxBuffer.Size ? sheet->VtxBuffer[vertex].col : 0;
    if ((colour | IM_COL32_A_MASK) != white) {
      patched |= shape && shape->min.x <= name.min.x + 0.5f && shape->max.x >= name.max.x - 0.5f &&
                 shape->min.y <= name.min.y + 0.5f && shape->max.y >= name.max.y - 0.5f;
      shape.reset();
      continue;
    }
    if (colour != white) continue;
    const ImVec2 at = sheet->VtxBuffer[vertex].pos;
    if (!shape) shape = test::Rect{at, at};
    shape->min = {std::min(shape->min.x, at.x), std::min(shape->min.y, at.y)};
    shape->max = {std::max(shape->max.x, at.x), std::max(shape->max.y, at.y)};
  }
  EXPECT_TRUE(patched) << "the name on a patch of its key's colour";
}

TEST_F(SheetFrame, ScrolledDownTheRulerAndGutterStayInView) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 4)};
  app.px_per_semitone = 20;  // 960 px of rows in a 600 px panel
  app.sheet_scroll = {0, 150};
  frame();
  frame();
  const auto ruler = gui.bounds_of_colour(IM_COL32(32, 32, 32, 255));
  ASSERT_TRUE(ruler.has_value());
  EXPECT_NEAR(ruler->min.y, 0, 1);
  const auto drawn = gui.bounds_of_colour(draw::packed(draw::note_color(0, "beep")));
  ASSERT_TRUE(drawn.has_value());
  EXPECT_NEAR(drawn->centre().y, 31 + 24 * 20 - 150, 1);
}

TEST_F(SheetFrame, SixteenBeatsOfFourFourShowSixBars) {
  gui.frame([&] {
    brevik::fill_window("root", [&](const brevik::Rect& area) {
      const SheetMapping mapping{LayerBands::make(31, {-24, 24}, 8, 1, false), 40, 30};
      draw::draw_ruler(*ImGui::GetWindowDrawList(), {{0, 0}, {2000, 600}}, 0, 16, mapping, 4);
      draw::draw_grid_columns(*ImGui::GetWindowDrawList(), {{0, 30}, {2000, 600}}, 16, mapping, 4);
      (void)area;
    });
  });
  for (const char* bar : {"1", "2", "3", "4", "5", "6"}) EXPECT_EQ(test::count_text(gui.draw_data(), bar), 1u) << bar;
  EXPECT_EQ(test::count_text(gui.draw_data(), "7"), 0u);
  const auto bar_lines = gui.bounds_of_colour(IM_COL32(60, 60, 60, 255));
  const auto shaded = gui.bounds_of_colour(IM_COL32(28, 28, 28, 255));
  ASSERT_TRUE(bar_lines && shaded);
  EXPECT_NEAR(bar_lines->max.x, 40 + 24 * 30, 1);
  EXPECT_NEAR(shaded->min.x, 40 + 4 * 30, 0.5);
  EXPECT_NEAR(shaded->max.x, 40 + 24 * 30, 0.5);
}

// Bar 3 of 4/4 begins at beat 8: its number stands just right of that bar line.
TEST_F(SheetFrame, EachBarNumberStandsAtItsBarLine) {
  gui.frame([&] {
    brevik::fill_window("root", [&](const brevik::Rect&) {
      const SheetMapping mapping{LayerBands::make(31, {-24, 24}, 8, 1, false), 40, 30};
      draw::draw_ruler(*ImGui::GetWindowDrawList(), {{0, 0}, {2000, 600}}, 0, 16, mapping, 4);
    });
  });
  const auto three = test::find_text(gui.draw_data(), "3");
  ASSERT_TRUE(three.has_value());
  EXPECT_GE(three->min.x, 40 + 8 * 30);
  EXPECT_LE(three->min.x, 40 + 8 * 30 + 6);
  const auto ticks = gui.bounds_of_colour(IM_COL32(150, 150, 150, 255));
  ASSERT_TRUE(ticks.has_value());
  EXPECT_LE(ticks->min.x, 40 + 1) << "bar 1's tick at beat 0";
}

// The wheel scrolls up and down, Shift+wheel and the sideways wheel sideways; Ctrl+0
// brings back the whole song from its start.
TEST_F(SheetFrame, TheWheelScrollsAsOnTheDesktopAndAResetZoomShowsTheSong) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 4), Note::flat("beep", 200, -40, 4)};
  app.px_per_semitone = 12;
  frame();
  gui.move_pointer({500, 300});
  frame();
  const auto wheel = [&](float down, float sideways) {
    ImGui::SetCurrentContext(gui.context());
    ImGui::GetIO().MouseWheel = down;
    ImGui::GetIO().MouseWheelH = sideways;
    frame();
    frame();
  };
  wheel(-1, 0);
  EXPECT_EQ(app.sheet_scroll.first, 0);
  EXPECT_GT(app.sheet_scroll.second, 0) << "the plain wheel scrolls down";
  const float down = app.sheet_scroll.second;
  // Shift+wheel as the window hands it on, already turned sideways.
  WheelEvent shifted{0, -1, WheelEvent::Unit::Lines, false, true};
  ASSERT_TRUE(app.raw_wheel(shifted, std::nullopt));
  gui.hold_key(SDLK_LSHIFT, {.shift = true});
  wheel(shifted.y, shifted.x);
  gui.release_key(SDLK_LSHIFT);
  frame();
  EXPECT_GT(app.sheet_scroll.first, 0) << "Shift+wheel scrolls sideways";
  EXPECT_EQ(app.sheet_scroll.second, down);
  const float across = app.sheet_scroll.first;
  wheel(0, -1);
  EXPECT_GT(app.sheet_scroll.first, across) << "the sideways wheel scrolls sideways";

  app.px_per_beat = 400;
  app.sheet_scroll = {70000, down};
  frame();
  frame();
  gui.press_key(SDLK_0, {.ctrl = true});
  frame();
  frame();
  EXPECT_EQ(app.sheet_scroll, (std::pair{0.0f, 0.0f}));
  EXPECT_EQ(app.px_per_beat, 10.0f) << "the song fits as far as the zoom goes";
}

// The sheet's help comes once a visit, after the pointer rests on it, and goes when
// the pointer moves.
TEST_F(SheetFrame, TheHelpComesOnceAVisitAfterARest) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 4)};
  const auto rest = [&](ImVec2 where, double seconds) {
    gui.move_pointer(where);
    for (double t = 0; t < seconds; t += test::HeadlessGui::frame_seconds) frame();
  };
  const auto help_shown = [&] { return test::find_text(gui.draw_data(), "Ctrl+click places a note").has_value(); };
  rest({480, 300}, 0.1);
  rest({500, 300}, 1.5);
  EXPECT_FALSE(help_shown()) << "not after a short rest";
  rest({500, 300}, 1.5);
  EXPECT_TRUE(help_shown());
  rest({520, 300}, 4.0);
  EXPECT_FALSE(help_shown()) << "once a visit";
  rest({-100, -100}, 0.5);
  rest({480, 300}, 0.1);
  rest({500, 300}, 3.0);
  EXPECT_TRUE(help_shown()) << "a new visit";
  app.pending_confirm = PendingConfirm{};
  frame();
  EXPECT_FALSE(help_shown()) << "never with a question open";
}

TEST_F(SheetFrame, AnEmptyFileSaysWhatItHoldsAndOffersASong) {
  app.model().song_order.clear();
  app.model().motifs["riff"] = {};
  app.model().sounds["a"] = {};
  app.model().sounds["b"] = {};
  app.model().own_sounds = {"a", "b"};
  frame();
  EXPECT_TRUE(test::find_text(gui.draw_data(), "This file defines 1 motif and 2 sounds and no song").has_value());
  const auto button = test::find_text(gui.draw_data(), "+ Song");
  ASSERT_TRUE(button.has_value());
  gui.click(button->centre(), [&] {
    brevik::fill_window("root", [&](const brevik::Rect& area) { pass = sheet_panel(app, area); });
  });
  EXPECT_EQ(app.model().layers.size(), 1u);
  frame();
  EXPECT_TRUE(test::find_text(gui.draw_data(), "Ctrl-click the grid to place a note").has_value());
  EXPECT_FALSE(test::find_text(gui.draw_data(), "+ Song").has_value());
}

// Mute and solo hide layers' notes; a song whose notes are all hidden is not empty,
// and the first steps would tell the composer to begin a song that has notes.
TEST_F(SheetFrame, NotesHiddenByMuteOrSoloLeaveNoFirstStepsHint) {
  struct Case {
    const char* name;
    bool lead_muted;
    bool bass_soloed;
  };
  const Case cases[] = {{"the only layer with notes muted", true, false},
                        {"another layer soloed", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.model().layers.clear();
    layer("lead").notes = {Note::flat("beep", 0, 0, 4)};
    layer("bass");
    app.model().layers[0].mute = c.lead_muted;
    app.model().layers[1].solo = c.bass_soloed;
    frame();
    EXPECT_FALSE(test::find_text(gui.draw_data(), "Ctrl-click the grid to place a note").has_value());
  }
  app.model().layers.clear();
  layer("bass");
  frame();
  EXPECT_TRUE(test::find_text(gui.draw_data(), "Ctrl-click the grid to place a note").has_value())
      << "a song without notes still shows how to begin";
}

// A new document has its song "song", which its tab shows and a save writes: with a
// sound added its sheet says how to begin that song, not that there is none.
TEST_F(SheetFrame, ANewDocumentWithASoundSaysHowToBeginItsSong) {
  ASSERT_EQ(app.model().song_order, (std::vector<std::string>{"song"}));
  app.model().sounds["a"] = {};
  app.model().own_sounds = {"a"};
  frame();
  EXPECT_FALSE(test::find_text(gui.draw_data(), "This file defines 1 sound and no song").has_value());
  EXPECT_TRUE(test::find_text(gui.draw_data(), "Ctrl-click the grid to place a note").has_value());
  EXPECT_NE(app.model().serialize().find("## song"), std::string::npos) << "the song the sheet shows";
}

TEST_F(SheetFrame, StackedBandsAreLabelledAndABandWithoutALayerSaysSo) {
  app.layer_rows = true;
  frame();
  EXPECT_TRUE(test::find_text(gui.draw_data(), "(no layer)").has_value());
  layer("lead");
  layer("bass");
  frame();
  EXPECT_TRUE(test::find_text(gui.draw_data(), "lead").has_value());
  EXPECT_TRUE(test::find_text(gui.draw_data(), "bass").has_value());
}

TEST_F(SheetFrame, TheLoopRegionAndPlayheadAreClippedAtTheGutter) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 4)};
  app.loop_region = std::pair{-5.0f, 2.0f};
  app.play_position = 1;
  frame();
  const auto loop = gui.bounds_of_colour(IM_COL32(120, 200, 255, 50));
  ASSERT_TRUE(loop.has_value());
  EXPECT_NEAR(loop->min.x, 40, 1);
  EXPECT_NEAR(loop->max.x, 160, 1);
  const auto playhead = gui.bounds_of_colour(IM_COL32(255, 255, 255, 255));
  ASSERT_TRUE(playhead.has_value());
  EXPECT_NEAR(playhead->centre().x, 100, 1.5);
  app.loop_region = std::pair{-5.0f, -1.0f};
  frame();
  EXPECT_FALSE(gui.bounds_of_colour(IM_COL32(120, 200, 255, 50)).has_value());
}

TEST_F(SheetFrame, NotesFarOutDrawNoMoreThanTheScreenHolds) {
  Layer& lead = layer("lead");
  for (int i = 0; i < 16; ++i) lead.notes.push_back(Note::flat("beep", float(i), float(i % 12), 1));
  frame();
  const int near = ImGui::GetDrawData()->TotalVtxCount;
  lead.notes.push_back(Note::flat("beep", 1e7f, 1e6f, 1));
  lead.notes.push_back(Note::flat("beep", 100000, 0, 1));
  lead.notes.push_back(Note::flat("beep", 0, 0, std::numeric_limits<float>::infinity()));
  app.model().markers.push_back({"far", 1e9f});
  // Every change of the model is published; the sheet keeps its notes until then.
  app.reserialize();
  frame();
  const int far = ImGui::GetDrawData()->TotalVtxCount;
  // The scroll bars and the gutter of the taller range, about 420 vertices whatever
  // the distance, and the endless note's line across the screen are all they add.
  EXPECT_LT(far, near + 500);
  // The far notes are still hit-testable, once the view is where they are.
  const ImVec2 note_at{pass.mapping.x(100000.5f), pass.mapping.pitch_y(0, 0)};
  app.sheet_scroll = {note_at.x - pass.content.min.x - 300.0f, note_at.y - pass.content.min.y - 200.0f};
  frame();
  const auto hits = pass.notes_at({pass.mapping.x(100000.5f), pass.mapping.pitch_y(0, 0)});
  EXPECT_NE(std::ranges::find(hits, std::size_t{17}, &NoteHit::note), hits.end());
}

TEST_F(SheetFrame, TheZoomKeysZoomAboutTheCentreAndZeroFitsAgain) {
  layer("lead").notes = {Note::flat("beep", 0, 0, 4)};
  frame();
  gui.press_key(SDLK_EQUALS, {.ctrl = true});
  frame();
  EXPECT_FLOAT_EQ(app.px_per_beat, 75);
  EXPECT_FLOAT_EQ(app.px_per_semitone, 10);
  gui.press_key(SDLK_MINUS, {.ctrl = true});
  frame();
  EXPECT_FLOAT_EQ(app.px_per_beat, 60);
  gui.press_key(SDLK_0, {.ctrl = true});
  frame();
  EXPECT_TRUE(app.fit_request);
  frame();
  EXPECT_FALSE(app.fit_request);
  EXPECT_FLOAT_EQ(app.px_per_beat, 120);  // four beats fitted into 944 px
}

}  // namespace
}  // namespace tavrin::ui::sheet
