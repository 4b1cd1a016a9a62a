// The sheet edited by hand in headless frames driving the pointer: each gesture
// checked on the document text it published, read back; one undo step each, giving
// the bytes back; one publish per dragged frame; gestures that end without writing
// when their model is replaced; and presses on overlapping controls, which only the
// topmost takes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "brevik/controls/drag_drop.hpp"
#include "brevik/panel.hpp"
#include "published_edits.hpp"
#include "tavrin/edit/curves.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/sheet/gestures.hpp"
#include "tavrin/ui/sheet/sheet.hpp"

namespace tavrin::ui::sheet {
namespace {

using test::layer_named;

// One layer "piano" with one note at beat 0, pitch 0, one beat long; a second song
// that plays no layer; a motif whose first note is at pitch 3.
constexpr std::string_view one_note =
    "# Songs\n\n## tune\n@tempo 120\n@layer piano\n\n## other\n@tempo 90\n\n"
    "# Layers\n\n## piano\npiano 0 0 1\n\n"
    "# Motifs\n\n## riff\n0 3 1\n1 5 1\n\n"
    "# Sounds\n\n## piano\nsine 1\n";

// The same with a placement of the motif at beat 0 on the layer.
constexpr std::string_view placed_motif =
    "# Songs\n\n## tune\n@tempo 120\n@layer piano\n\n"
    "# Layers\n\n## piano\npiano 8 -12 1\nmotif riff 0 piano\n\n"
    "# Motifs\n\n## riff\n0 2 1\n1 4 1\n\n"
    "# Sounds\n\n## piano\nsine 1\n";

class SheetGestureTest : public test::PublishedEditTest {
 protected:
  CanvasPass pass;
  std::function<void()> before_sheet;  // runs in the frame before the sheet, once

  void open_song(std::string_view text) {
    open(text);
    app.fit_request = false;
    app.px_per_beat = 60.0f;
    app.px_per_semitone = 8.0f;
    app.snap = 0.25f;
    frame();
  }

  void frame() {
    gui.frame([&] {
      WindowFrame window;
      ui::tick(app, gui.widgets(), window);
      if (before_sheet) std::exchange(before_sheet, nullptr)();
      brevik::fill_window("root", [&](const brevik::Rect& area) { pass = sheet_panel(app, area); });
    });
  }
  // Enough frames that the next press is no double click.
  void pause() {
    for (int i = 0; i < 24; ++i) frame();
  }

  // The screen point of a beat and pitch in band 0.
  ImVec2 at(float beat, float pitch) const { return {pass.mapping.x(beat), pass.mapping.pitch_y(0, pitch)}; }

  void press(ImVec2 point, ImGuiMouseButton button = ImGuiMouseButton_Left) {
    gui.move_pointer(point);
    frame();
    gui.set_button(button, true);
    frame();
  }
  // The pointer moved in `steps` frames from where it is to the point.
  void move_to(ImVec2 from, ImVec2 to, int steps = 4) {
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      gui.move_pointer({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      frame();
    }
  }
  // Release, and the frame whose tick closes the gesture's undo step.
  void release(ImGuiMouseButton button = ImGuiMouseButton_Left) {
    gui.set_button(button, false);
    frame();
    frame();
  }
  void drag(ImVec2 from, ImVec2 to, int steps = 4) {
    press(from);
    move_to(from, to, steps);
    release();
  }
  void click(ImVec2 point, ImGuiMouseButton button = ImGuiMouseButton_Left) {
    press(point, button);
    release(button);
  }

  // A two-beat note, selected, whose pitch curve rises a slot at its middle and ends
  // at `end` slots; the set-up is an undo step of its own.
  void open_selected_curve(float end) {
    open_song("# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 0 2\n\n# Sounds\n\n## piano\nsine 1\n");
    click(at(0.5f, 0));
    pause();
    const auto ease = ostrel::song::CurveShape::ease();
    app.set_curve_points(0, 0, sheet_ops::CurveKind::Pitch, {{0.0f, 0.0f, ease}, {0.5f, 1.0f, ease}, {1.0f, end, ease}});
    app.reserialize();
    frame();
  }

  // Checks that undo gives back the bytes from before the gesture, then redoes it.
  void expect_one_undo_step(const std::string& before) {
    const std::string after = published();
    ASSERT_NE(after, before);
    app.undo();
    EXPECT_EQ(published(), before);
    app.redo();
    EXPECT_EQ(published(), after);
  }

  const ostrel::song::Note& piano_note(const edit_song::Song& model, std::size_t index = 0) {
    return layer_named(model, "piano").notes.at(index);
  }
  bool publishes_line(std::string_view line) const {
    return published().find("\n" + std::string(line) + "\n") != std::string::npos;
  }
};

TEST_F(SheetGestureTest, ANoteDraggedTwoBeatsAndThreeRowsLandsThereAsOneUndoStep) {
  open_song(one_note);
  const std::string before = published();
  drag({at(0.5f, 0).x, at(0.5f, 0).y}, {at(2.5f, 3).x, at(2.5f, 3).y});
  EXPECT_TRUE(publishes_line("piano 2 3 1")) << published();
  expect_one_undo_step(before);
}

TEST_F(SheetGestureTest, EveryDraggedFramePublishesOnce) {
  open_song(one_note);
  press(at(0.5f, 0));
  ImVec2 pointer = at(0.5f, 0);
  for (int step = 1; step <= 6; ++step) {
    const std::uint64_t before = app.doc.changes();
    pointer.x += 10.0f;
    gui.move_pointer(pointer);
    frame();
    EXPECT_EQ(app.doc.changes() - before, 1u) << "step " << step;
  }
  release();
}

TEST_F(SheetGestureTest, APressThatMovesFivePixelsChangesNothing) {
  open_song(one_note);
  const std::string before = published();
  drag(at(0.5f, 0), {at(0.5f, 0).x + 5.0f, at(0.5f, 0).y});
  EXPECT_EQ(published(), before);
}

TEST_F(SheetGestureTest, TheEndEdgeResizesAndSnappedLengthsKeepOneStep) {
  open_song(one_note);
  const std::string before = published();
  const ImVec2 edge{at(1, 0).x - 2.0f, at(1, 0).y};
  drag(edge, {edge.x + 60.0f, edge.y});
  EXPECT_TRUE(publishes_line("piano 0 0 2")) << published();
  expect_one_undo_step(before);
  pause();
  app.sheet_selection.clear();  // the end edge of a note not selected resizes it
  // Far left of the start: one snap step, not nothing.
  const ImVec2 new_edge{at(2, 0).x - 2.0f, at(2, 0).y};
  drag(new_edge, {new_edge.x - 400.0f, new_edge.y});
  EXPECT_TRUE(publishes_line("piano 0 0 0.25")) << published();
}

TEST_F(SheetGestureTest, AShortNoteKeepsItsLengthUntilThePointerMovesAlongTheBeats) {
  open_song("# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 0 0.1\n\n# Sounds\n\n## piano\nsine 1\n");
  const ImVec2 edge{at(0.1f, 0).x - 1.0f, at(0.1f, 0).y};
  press(edge);
  move_to(edge, {edge.x, edge.y - 20.0f});
  EXPECT_NEAR(piano_note(app.model()).duration(), 0.1f, 1e-6f);
  release();
}

TEST_F(SheetGestureTest, ACommandDragOnEmptySpacePlacesANoteAndStretchesItIntoAGlide) {
  open_song(one_note);
  const std::string before = published();
  gui.hold_key(SDLK_LCTRL, {.ctrl = true});
  drag(at(4, 0), at(5, 2));
  gui.release_key(SDLK_LCTRL);
  frame();
  const edit_song::Song model = published_model();
  ASSERT_EQ(layer_named(model, "piano").notes.size(), 2u);
  const auto& placed = piano_note(model, 1);
  EXPECT_FLOAT_EQ(placed.start, 4.0f);
  EXPECT_FLOAT_EQ(placed.pitch, 0.0f);
  EXPECT_FLOAT_EQ(placed.duration(), 1.0f);
  EXPECT_FLOAT_EQ(curves::glide(placed.pitch_curve()), 2.0f);
  expect_one_undo_step(before);
}

TEST_F(SheetGestureTest, TheEndPointOfASelectedNoteGlidesWithinItsOwnBand) {
  // Two layers in rows: the end dragged below the first band reads pitches of the
  // first band still, not those of the band under the pointer.
  open_song("# Songs\n\n## tune\n@layer piano\n@layer bass\n\n# Layers\n\n## piano\npiano 0 0 1\n\n## bass\n"
            "piano 0 -5 1\n\n# Sounds\n\n## piano\nsine 1\n");
  app.layer_rows = true;
  frame();
  click(at(0.5f, 0));
  ASSERT_EQ(app.sheet_selection, (std::set<std::pair<std::size_t, std::size_t>>{{0, 0}}));
  pause();
  const std::string before = published();
  ASSERT_GT(at(2, -30).y, pass.mapping.bands.band_top(1));
  drag(at(1, 0), at(2, -30));
  const edit_song::Song model = published_model();
  const auto& note = piano_note(model);
  EXPECT_FLOAT_EQ(note.duration(), 2.0f);
  EXPECT_FLOAT_EQ(note.pitch, 0.0f);
  EXPECT_FLOAT_EQ(curves::glide(note.pitch_curve()), -30.0f);
  expect_one_undo_step(before);
}

TEST_F(SheetGestureTest, TheStartPointMovesKeepingTheEnd) {
  open_song("# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 0 2\n\n# Sounds\n\n## piano\nsine 1\n");
  click(at(0.5f, 0));
  pause();
  const std::string before = published();
  drag(at(0, 0), at(1, 1));
  const edit_song::Song model = published_model();
  const auto& note = piano_note(model);
  EXPECT_FLOAT_EQ(note.start, 1.0f);
  EXPECT_FLOAT_EQ(note.pitch, 1.0f);
  EXPECT_FLOAT_EQ(note.start + note.duration(), 2.0f);
  expect_one_undo_step(before);
}

TEST_F(SheetGestureTest, AnInnerCurvePointDragsInBeatsAndSlots) {
  open_selected_curve(0.0f);
  const std::string before = published();
  // The point sits at beat 1, a slot up; dragged half a beat right and two slots up.
  drag(at(1, 1), at(1.5f, 3));
  const auto curve = piano_note(published_model()).pitch_curve();
  ASSERT_EQ(curve.size(), 3u);
  EXPECT_NEAR(curve[1].x, 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(curve[1].y, 3.0f);
  expect_one_undo_step(before);
}

// A right-click on a point of the selected note's curve deletes it, and so does a
// touch held still on it, which a touch screen has in place of the secondary button.
TEST_F(SheetGestureTest, ARightClickOrALongTouchOnACurvePointDeletesIt) {
  struct Case {
    const char* name;
    bool touch;
  };
  for (const Case c : {Case{"right-click", false}, Case{"long touch", true}}) {
    open_selected_curve(2.0f);
    pause();
    const std::string before = published();
    gui.widgets().input().set_pointer_touch(c.touch);
    if (c.touch) {
      press(at(1, 1));
      for (int held = 0; held < 36; ++held) frame();
      release();
    } else {
      click(at(1, 1), ImGuiMouseButton_Right);
    }
    gui.widgets().input().set_pointer_touch(false);
    EXPECT_EQ(piano_note(published_model()).pitch_curve().size(), 2u) << c.name;
    EXPECT_EQ(piano_note(published_model()).start, 0.0f) << c.name << ": the note stays where it was";
    expect_one_undo_step(before);
  }
}

TEST_F(SheetGestureTest, TheRulerDragSetsTheLoopAndAShortOneClearsIt) {
  open_song(one_note);
  const float ruler = pass.visible.min.y + 10.0f;
  drag({at(1, 0).x, ruler}, {at(5, 0).x, ruler});
  ASSERT_TRUE(app.loop_region);
  EXPECT_EQ(*app.loop_region, (std::pair{1.0f, 5.0f}));
  pause();
  // Out and back: the drag ends where it began, and the loop goes.
  press({at(2, 0).x, ruler});
  move_to({at(2, 0).x, ruler}, {at(4, 0).x, ruler});
  move_to({at(4, 0).x, ruler}, {at(2, 0).x, ruler});
  release();
  EXPECT_FALSE(app.loop_region);
}

TEST_F(SheetGestureTest, AutoScrollMovesThePressOnlyByTheScrollApplied) {
  open_song("# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 2 0 4\n\n# Sounds\n\n## piano\nsine 1\n");
  // At scroll 0 the view cannot scroll towards beat 0: held near the gutter, the
  // note stays where the pointer put it.
  const ImVec2 press_point = at(2.1f, 0);
  const ImVec2 near_gutter{pass.gutter_edge() + 20.0f, press_point.y};
  press(press_point);
  move_to(press_point, near_gutter, 2);
  const float placed = app.model().layers[0].notes[0].start;
  EXPECT_NEAR(placed, 0.25f, 1e-6f);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FLOAT_EQ(app.model().layers[0].notes[0].start, placed);
  EXPECT_FLOAT_EQ(app.sheet_scroll.first, 0.0f);
  release();
}

TEST_F(SheetGestureTest, AChipDraggedMovesAndTransposesItsPlacement) {
  open_song(placed_motif);
  app.snap = 1.0f;
  const std::string before = published();
  // The strip lies along the top of the chip: pitch 4 less the margin.
  const ImVec2 strip{at(0.5f, 4).x, at(0.5f, 4).y - 4.8f};
  drag(strip, {strip.x + 150.0f, strip.y - 12.0f});
  EXPECT_TRUE(publishes_line("motif riff 3 piano transpose 2")) << published();
  expect_one_undo_step(before);
}

// The second press of a double click acts; the release after it is no click of its
// own that would choose the placement again.
TEST_F(SheetGestureTest, ADoubleClickOnASubtrackChipChoosesThePlacedLayer) {
  open_song(
      "# Songs\n\n## tune\n@tempo 120\n@layer piano\n@layer bass\n\n"
      "# Layers\n\n## piano\npiano 8 -12 1\nsubtrack bass 0\n\n## bass\npiano 0 2 1\npiano 1 4 1\n\n"
      "# Sounds\n\n## piano\nsine 1\n");
  const std::string before = published();
  const ImVec2 strip{at(0.5f, 4).x, at(0.5f, 4).y - 4.8f};
  click(strip);
  EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::subtrack_instance(0)));
  click(strip);
  EXPECT_EQ(app.selection, Selection{Selection::Track{1}});
  EXPECT_EQ(app.focused_track, 1u);
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_EQ(published(), before);
}

TEST_F(SheetGestureTest, TheLaneDraggedToTheTopGivesVolumeTwo) {
  open_song(one_note);
  app.volume_lane = true;
  frame();
  const std::string before = published();
  const float bottom = pass.visible.max.y;
  drag({at(0.5f, 0).x, bottom - 10.0f}, {at(0.5f, 0).x, bottom - 80.0f});
  EXPECT_FLOAT_EQ(piano_note(published_model()).volume, 2.0f);
  EXPECT_FLOAT_EQ(piano_note(published_model()).start, 0.0f);
  expect_one_undo_step(before);
}

// The bars follow the notes collected again after an edit: the first note moved past
// the second, the bar under the pointer is still the second note's.
TEST_F(SheetGestureTest, AfterAnotherNoteMovedTheLaneDragEditsTheNoteAbove) {
  open_song("# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 0 1\npiano 2 0 1\n\n"
            "# Sounds\n\n## piano\nsine 1\n");
  app.volume_lane = true;
  drag(at(0.5f, 0), at(4.5f, 0));
  pause();
  const float bottom = pass.visible.max.y;
  drag({at(2.5f, 0).x, bottom - 10.0f}, {at(2.5f, 0).x, bottom - 80.0f});
  std::map<float, float> volume_by_start;
  const edit_song::Song model = published_model();
  for (const auto& note : layer_named(model, "piano").notes) volume_by_start[note.start] = note.volume;
  EXPECT_EQ(volume_by_start, (std::map<float, float>{{2.0f, 2.0f}, {4.0f, 1.0f}}));
}

TEST_F(SheetGestureTest, AMotifDroppedOnRowSevenIsTransposedByFour) {
  open_song(one_note);
  const std::string before = published();
  gui.move_pointer(at(4, 7));
  gui.set_button(ImGuiMouseButton_Left, true);
  before_sheet = [] {
    brevik::controls::drag_drop::offer(
        {uikit::WidgetId::of(motif_drag_type), std::any(MotifDrag{"riff"}), "riff"});
  };
  frame();
  frame();
  release();
  EXPECT_TRUE(publishes_line("motif riff 4 piano transpose 4")) << published();
  expect_one_undo_step(before);
}

// The drag's next frame after its model was replaced writes into neither document.
class ReplacedModel : public SheetGestureTest {
 protected:
  void drag_replaced_midway(const std::function<void()>& replace, const std::function<std::string()>& other) {
    press(at(0.5f, 0));
    move_to(at(0.5f, 0), at(1.5f, 1), 2);
    replace();
    frame();
    const std::string live = published();
    const std::string second = other();
    move_to(at(1.5f, 1), at(3.5f, 2), 3);
    EXPECT_EQ(published(), live);
    EXPECT_EQ(other(), second);
    release();
    EXPECT_EQ(published(), live);
    EXPECT_EQ(other(), second);
  }
};

TEST_F(ReplacedModel, UndoMidDragEndsTheDrag) {
  open_song(one_note);
  drag(at(0.5f, 0), at(1.5f, 0));  // an undo step to go back over
  pause();
  drag_replaced_midway([&] { app.undo(); }, [] { return std::string(); });
}

TEST_F(ReplacedModel, ATabSwitchMidDragEndsTheDrag) {
  open_song(one_note);
  io::load_path(app, scratch.write("second.track", std::string(one_note)));
  ASSERT_EQ(app.documents.size(), 2u);
  const std::size_t second = app.active_document;
  app.activate_document(1 - second);
  frame();
  drag_replaced_midway([&] { app.activate_document(second); },
                       [&] { return app.documents[1 - second].doc.handle()->read(); });
}

TEST_F(ReplacedModel, PlaybackFollowingAJumpMidDragEndsTheDrag) {
  open_song(one_note);
  app.playing_document_id = app.active_document_id;
  drag_replaced_midway([&] { app.follow_playing_song("other"); }, [] { return std::string(); });
}

TEST_F(SheetGestureTest, AGestureEndsOnAFrameWithNoButtonHeld) {
  open_song(placed_motif);
  app.sheet_gestures.chip = ChipDrag{0, 0, {100.0f, 100.0f}, 0.0f, 0.0f, Placement::Motif};
  app.sheet_gestures.model = app.gesture_model();
  const std::string before = published();
  gui.move_pointer({400.0f, 150.0f});
  frame();
  EXPECT_EQ(published(), before);
  EXPECT_FALSE(app.sheet_gestures.chip);
}

TEST_F(SheetGestureTest, AnInstanceNoteShowsTheVolumeWrittenForIt) {
  open_song(placed_motif);
  app.enter_subject(SheetSubject{SheetSubject::Instance{0, 0}});
  app.volume_lane = true;
  frame();
  app.sheet_set_volume(sheet_ops::instance_row, 0, 1.5f);
  app.reserialize();
  frame();
  ASSERT_FALSE(pass.volume_bars.empty());
  EXPECT_FLOAT_EQ(pass.volume_bars.front().note->volume, 1.5f);
}

// Presses where controls overlap: only the topmost acts.
// The sheet reaches down to the lowest pitch a note takes: a bass note at E1, 41
// slots below A4, is placed with a Ctrl+click.
TEST_F(SheetGestureTest, ACtrlClickPlacesABassNoteAtE1) {
  open_song(one_note);
  ASSERT_LT(at(2, -41).y, pass.visible.max.y) << "E1 lies in the panel";
  gui.hold_key(SDLK_LCTRL, {.ctrl = true});
  click(at(2, -41));
  gui.release_key(SDLK_LCTRL);
  frame();
  const edit_song::Song model = published_model();
  const auto& notes = layer_named(model, "piano").notes;
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes.back().pitch, -41.0f);
  EXPECT_EQ(notes.back().start, 2.0f);
}

// Alt held from the press moves a note off the grid; Shift at the press stays the
// selection's key.
TEST_F(SheetGestureTest, AnAltDragMovesANoteOffTheGrid) {
  open_song(one_note);
  gui.hold_key(SDLK_LALT, {.alt = true});
  drag(at(0.5f, 0), {at(0.5f, 0).x + 10.0f, at(0.5f, 0).y});
  gui.release_key(SDLK_LALT);
  frame();
  EXPECT_NEAR(piano_note(published_model()).start, 10.0f / 60.0f, 1e-4f);
  EXPECT_EQ(piano_note(published_model()).pitch, 0.0f);
}

// A selected two-beat note with a volume curve that is no plain fade: its points
// show in the lane, the middle one at half the note, level 1.
class VolumePointTest : public SheetGestureTest {
 protected:
  void SetUp() override {
    open_song("# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 0 2\n\n# Sounds\n\n## piano\nsine 1\n");
    app.volume_lane = true;
    click(at(0.5f, 0));
    pause();
    const auto ease = ostrel::song::CurveShape::ease();
    app.set_curve_points(0, 0, sheet_ops::CurveKind::Volume, {{0.0f, 1.0f, ease}, {0.5f, 1.0f, ease}, {1.0f, 0.5f, ease}});
    app.reserialize();
    frame();
  }
  // The middle point's handle: level 1 is half the lane's height.
  ImVec2 middle_point() const { return {pass.mapping.x(1.0f), pass.visible.max.y - volume_lane_height / 2.0f}; }
  ostrel::song::WavePoint point(std::size_t index) { return piano_note(published_model()).volume_curve().at(index); }
};

TEST_F(VolumePointTest, APointDraggedDownChangesOnlyItsValue) {
  const ImVec2 from = middle_point();
  // Down a quarter of the lane, the hand drifting two pixels sideways.
  drag(from, {from.x + 2.0f, from.y + volume_lane_height / 4.0f});
  EXPECT_EQ(point(1).x, 0.5f);
  EXPECT_FLOAT_EQ(point(1).y, 0.5f);
  EXPECT_EQ(piano_note(published_model()).volume_curve().size(), 3u);
}

TEST_F(VolumePointTest, APointDraggedSidewaysMovesOnTheSnapGrid) {
  const ImVec2 from = middle_point();
  drag(from, {from.x + 40.0f, from.y});
  // Beat 1 and two thirds, snapped to the quarter grid: 1.75 of the two beats.
  EXPECT_FLOAT_EQ(point(1).x, 0.875f);
  EXPECT_FLOAT_EQ(point(1).y, 1.0f);
}

TEST_F(VolumePointTest, ADoubleClickedPointIsSnappedAndKeptToHundredths) {
  // Beat 1.3 snaps to 1.25, which is 0.625 of the note; the level 13/56 of the way
  // from the lane's bottom to its middle is 0.4642857…, kept as 0.46.
  const ImVec2 spot{pass.mapping.x(1.3f), pass.visible.max.y - 13.0f};
  click(spot);
  click(spot);
  pause();
  const auto curve = piano_note(published_model()).volume_curve();
  ASSERT_EQ(curve.size(), 4u);
  EXPECT_FLOAT_EQ(curve[2].x, 0.625f);
  EXPECT_FLOAT_EQ(curve[2].y, 0.46f);
}

struct OverlapCase {
  const char* name;
  std::string_view song;
  bool lane = false;
  bool select_first = false;
  float per_semitone = 8.0f;  // the note at beat 0.5, pitch 0 selected first
  // Where the press lands and where it is released, from the first frame's pass.
  std::function<std::pair<ImVec2, ImVec2>(const CanvasPass&)> gesture;
  std::function<void(const App&, const edit_song::Song&)> expect;
};

class OverlappingControls : public SheetGestureTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlappingControls, OnlyTheTopmostActs) {
  const OverlapCase& tested = GetParam();
  open_song(tested.song);
  app.volume_lane = tested.lane;
  app.px_per_semitone = tested.per_semitone;
  frame();
  if (tested.select_first) {
    app.sheet_selection = {{0, 0}};
    app.mirror_sheet_selection();
    frame();
  }
  const auto [from, to] = tested.gesture(pass);
  if (from.x == to.x && from.y == to.y) {
    click(from);
  } else {
    drag(from, to);
  }
  tested.expect(app, published_model());
  EXPECT_FALSE(app.sheet_gestures.box);
}

const auto chip_strip = [](const CanvasPass& pass) {
  return ImVec2{pass.mapping.x(0.5f), pass.mapping.pitch_y(0, 4) - 4.8f};
};
const auto lane_point = [](const CanvasPass& pass, float beat, float above) {
  return ImVec2{pass.mapping.x(beat), pass.visible.max.y - above};
};

INSTANTIATE_TEST_SUITE_P(
    Sheet, OverlappingControls,
    ::testing::Values(
        OverlapCase{"ChipClickOverTheCanvas", placed_motif, false, false, 8.0f,
                    [](const CanvasPass& pass) { return std::pair{chip_strip(pass), chip_strip(pass)}; },
                    [](const App& app, const edit_song::Song&) {
                      EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::motif_instance(0)));
                    }},
        OverlapCase{"ChipDragOpensNoBox", placed_motif, false, false, 8.0f,
                    [](const CanvasPass& pass) {
                      return std::pair{chip_strip(pass), ImVec2{chip_strip(pass).x + 60.0f, chip_strip(pass).y}};
                    },
                    [](const App& app, const edit_song::Song& model) {
                      EXPECT_FLOAT_EQ(layer_named(model, "piano").motifs.at(0).start, 1.0f);
                      EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::motif_instance(0)));
                    }},
        OverlapCase{"LaneBarClickKeepsTheSelection", "# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 0 1\n\n# Sounds\n\n## piano\nsine 1\n",
                    true, true, 8.0f,
                    [](const CanvasPass& pass) {
                      return std::pair{lane_point(pass, 0.5f, 10.0f), lane_point(pass, 0.5f, 10.0f)};
                    },
                    [](const App& app, const edit_song::Song& model) {
                      EXPECT_TRUE(app.sheet_selection.contains({0, 0}));
                      EXPECT_FLOAT_EQ(layer_named(model, "piano").notes.at(0).volume, 1.0f);
                    }},
        // At 16 px a slot the rows run under the lane; the note's line at pitch -21
        // lies inside it.
        OverlapCase{"LaneBarOverANoteSetsTheVolumeOnly",
                    "# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 -21 1\n\n# Sounds\n\n## piano\nsine 1\n",
                    true, false, 16.0f,
                    [](const CanvasPass& pass) {
                      EXPECT_GT(pass.mapping.pitch_y(0, -21), pass.visible.max.y - volume_lane_height);
                      return std::pair{ImVec2{pass.mapping.x(0.5f), pass.mapping.pitch_y(0, -21)},
                                       lane_point(pass, 0.5f, 20.0f)};
                    },
                    [](const App&, const edit_song::Song& model) {
                      const auto& note = layer_named(model, "piano").notes.at(0);
                      EXPECT_FLOAT_EQ(note.pitch, -21.0f);
                      EXPECT_FLOAT_EQ(note.start, 0.0f);
                      EXPECT_NEAR(note.volume, 20.0f / 56.0f * 2.0f, 1e-4f);
                    }},
        OverlapCase{"FadeHandleOverItsBarMovesTheFadeOnly",
                    "# Songs\n\n## tune\n@layer piano\n\n# Layers\n\n## piano\npiano 0 0 1\n\n# Sounds\n\n## piano\nsine 1\n",
                    true, true, 8.0f,
                    [](const CanvasPass& pass) {
                      const ImVec2 handle{pass.mapping.x(0), pass.visible.max.y - 28.0f};
                      return std::pair{handle, ImVec2{pass.mapping.x(0.5f), handle.y + 10.0f}};
                    },
                    [](const App&, const edit_song::Song& model) {
                      const auto& note = layer_named(model, "piano").notes.at(0);
                      EXPECT_FLOAT_EQ(note.volume, 1.0f);
                      const auto fades = curves::fades(note.volume_curve());
                      ASSERT_TRUE(fades);
                      EXPECT_NEAR(fades->first, 0.5f, 1e-4f);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::ui::sheet
