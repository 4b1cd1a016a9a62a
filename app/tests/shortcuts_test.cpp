/*
 * Drives the whole editor window with key presses and checks what they leave in the app and in the
 * published song text. A test prepares the app's state, queues presses, draws a frame in which the
 * editor handles them, then looks at the result. Most single-frame behaviour sits in a table of
 * cases run by one parametrised test, while sequences over several frames, such as focus, menus,
 * tabs and dialogs, are written out. Frames matter throughout, because focus and pop-ups settle a
 * frame or more after the press that causes them.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brevik/field.hpp"
#include "kestrune/focus.hpp"
#include "playback_rig.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/ui/lyric_focus.hpp"
#include "tavrin/ui/lyric_tab.hpp"

namespace tavrin::test {
namespace {

using NotePairs = std::set<std::pair<std::size_t, std::size_t>>;

// Two layers: three notes on the first (beats 0, 1, 2; pitches 0, 2, 4), one of two
// beats on the second.
constexpr std::string_view two_layers =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n\n# Layers\n\n"
    "## lead\nbeep 0 0 1\nbeep 1 2 1\nbeep 2 4 1\n\n## bass\nbeep 0 -12 2\n\n"
    "# Motifs\n\n## riff\n0 2 1\n\n# Sounds\n\n## beep\nsine 1\n";

// The signature line goes in just before "@tempo". That text must be present: if find fails,
// insert throws for a position past the end.
std::string in_three_four() {
  std::string text(two_layers);
  text.insert(text.find("@tempo"), "@signature 3\n");
  return text;
}

// With the defaults, {SDLK_HOME} alone means the plain key with no modifier held.
struct Press {
  SDL_Keycode key = SDLK_UNKNOWN;
  uikit::Modifiers modifiers{};
};

constexpr uikit::Modifiers ctrl{.ctrl = true};
constexpr uikit::Modifiers shift{.shift = true};
constexpr uikit::Modifiers alt{.alt = true};
constexpr uikit::Modifiers ctrl_shift{.ctrl = true, .shift = true};
constexpr uikit::Modifiers ctrl_alt{.ctrl = true, .alt = true};

class Shortcuts : public PlaybackTest {
 protected:
  void SetUp() override { open(two_layers); }

  // Each song its own file: the set-up's song.track is already open, and opening
  // it again would only switch to it.
  void open(std::string_view text, const std::string& name = "song.track") {
    // The frame after loading means that a test starts from an editor that has already drawn the
    // song once.
    load(text, name);
    frame();
  }

  // The presses arrive together in one frame of the whole editor.
  void press(const std::vector<Press>& presses) {
    // Everything is queued before the one frame, so when presses compete the editor's own
    // precedence decides and not their order here: End then Home in one list still ends at beat 0.
    for (const Press& one : presses) gui.press_key(one.key, one.modifiers);
    frame();
  }

  // The sheet selection is written directly, so the mirror call has to follow to bring the app's
  // general selection into line with it. The Escape case checks both.
  void select(NotePairs notes) {
    app.sheet_selection = std::move(notes);
    app.mirror_sheet_selection();
  }

  // at() throws on a bad index, so a note that has gone missing fails the test instead of reading
  // past the list.
  const ostrel::song::Note& note(std::size_t layer, std::size_t index) const {
    return app.model().layers.at(layer).notes.at(index);
  }

  // The lead's notes as the published text reads back.
  std::vector<ostrel::song::Note> published_lead() const {
    // The text is parsed afresh from the document, independently of app.model(), so an edit that
    // changed the model without being published is caught. If it doesn't parse, the failure is
    // recorded and an empty list returned, in which no note is found.
    const auto read = edit_song::parse(app.doc.handle()->read());
    EXPECT_TRUE(read) << read.error().message();
    return read ? read->layers.at(0).notes.all() : std::vector<ostrel::song::Note>{};
  }
  // Pitch and start must match exactly; the volume gets a small tolerance because steps such as
  // 1.05 aren't exact in floating point. The default of 1 also makes the note-moving cases check
  // that the volume was left alone.
  bool published_lead_has(float pitch, float start, float volume = 1.0f) const {
    return std::ranges::any_of(published_lead(), [&](const ostrel::song::Note& note) {
      return note.pitch == pitch && note.start == start && std::fabs(note.volume - volume) < 1e-6f;
    });
  }

  // A frame in which a one-line field of another view holds the keys; it has them
  // from its second frame, and the toolkit tells so from the third. Escape and
  // Enter end its edit, and it takes the keys back two frames later.
  void frame_with_text_field() {
    // The field is drawn before the editor in the same frame. Its text is a local made anew each
    // time, so nothing typed is carried into the next frame.
    gui.frame([&] {
      ImGui::Begin("other view");
      std::string text;
      brevik::field::text_field({.id = uikit::WidgetId::of("song-tags-edit"), .text = &text, .keep_focus = true});
      ImGui::End();
      ui::window_ui(app, gui.widgets(), window);
    });
  }

  WindowFrame window;
};

// KeyCase names the fixture in its function types and the fixture takes KeyCase as its parameter
// type, so one of them has to be declared ahead.
class EveryShortcut;

// One frame of presses on a prepared editor, and what it must leave.
struct KeyCase {
  // This becomes part of the test's name, so it must be unique in the table and hold letters,
  // digits or underscores.
  std::string name;
  // May be null when the freshly opened song is already the right starting point.
  std::function<void(EveryShortcut&)> given;
  std::vector<Press> presses;
  // Called without a null check, so a row must supply one. A callable that takes a const
  // EveryShortcut& fits as well.
  std::function<void(EveryShortcut&)> expect;  // may draw a frame more
};

// The fixture's members are protected, while the table's helpers are free functions and lambdas,
// so the ones they need are made public here.
class EveryShortcut : public Shortcuts, public ::testing::WithParamInterface<KeyCase> {
 public:
  // The table's view of the fixture.
  App& editor() { return app; }
  const App& editor() const { return app; }
  using Shortcuts::frame;
  using Shortcuts::note;
  using Shortcuts::published_lead_has;
  using Shortcuts::select;
};

TEST_P(EveryShortcut, HasItsEffect) {
  const KeyCase& c = GetParam();
  if (c.given) c.given(*this);
  press(c.presses);
  c.expect(*this);
}

// Shorthands of the table.
App& state(EveryShortcut& t) { return t.editor(); }
const App& state(const EveryShortcut& t) { return t.editor(); }

// The beat is captured by value, because the returned function is stored in the table and runs
// long after this call has ended.
auto at_beat(float beat) {
  return [beat](EveryShortcut& t) { t.editor().set_play_position(beat); };
}

auto playhead_at(float beat) {
  return [beat](const EveryShortcut& t) { EXPECT_FLOAT_EQ(t.editor().play_position, beat); };
}

// Playback running from the beat.
auto playing_from(float beat) {
  return [beat](EveryShortcut& t) {
    // The position is set before the start, since playback begins from it. A failed ASSERT below
    // leaves this lambda alone, and the case then goes on to its presses and checks.
    at_beat(beat)(t);
    t.editor().start_playback();
    ASSERT_TRUE(t.editor().play_started) << t.editor().play_error.value_or("");
  };
}

auto stopped_at(float beat) {
  return [beat](const EveryShortcut& t) {
    EXPECT_FALSE(t.editor().play_started);
    EXPECT_FLOAT_EQ(t.editor().play_position, beat);
  };
}

// The second note of the lead (pitch 2, beat 1) selected, snap a quarter beat.
void second_note_selected(EveryShortcut& t) {
  // The snap is set because the moving cases count on it: one step earlier takes the note from
  // beat 1 to 0.75.
  t.editor().snap = 0.25f;
  t.select({{0, 1}});
}

// Checks the model and the published text, so a change that reached just one of them fails.
auto second_note_is(float pitch, float start) {
  return [pitch, start](const EveryShortcut& t) {
    EXPECT_FLOAT_EQ(t.note(0, 1).pitch, pitch);
    EXPECT_FLOAT_EQ(t.note(0, 1).start, start);
    EXPECT_TRUE(t.published_lead_has(pitch, start));
  };
}

// The published note must still have pitch 2 and start 1, so a volume key that also moved the note
// would fail.
auto second_note_volume(float volume) {
  return [volume](const EveryShortcut& t) {
    EXPECT_NEAR(t.note(0, 1).volume, volume, 1e-6);
    EXPECT_TRUE(t.published_lead_has(2.0f, 1.0f, volume));
  };
}

auto lead_starts(std::vector<float> starts) {
  return [starts](const EveryShortcut& t) {
    const auto& notes = t.editor().model().layers.at(0).notes;
    // The sizes are compared with ASSERT so that the loop can't index past a shorter list. Starts
    // are compared in list order.
    ASSERT_EQ(notes.size(), starts.size());
    for (std::size_t index = 0; index < starts.size(); ++index) EXPECT_FLOAT_EQ(notes[index].start, starts[index]);
  };
}

auto selection_is(NotePairs notes) {
  return [notes](const EveryShortcut& t) { EXPECT_EQ(t.editor().sheet_selection, notes); };
}

// The Inspector panel's lyric field takes the request in the frame of the press and
// holds the keys from the next one.
void lyric_focus_asked(EveryShortcut& t) {
  // The press only asks for the focus. One more frame lets the field hold the keys, which is what
  // is checked.
  t.frame();
  EXPECT_TRUE(ui::lyric_focus::held());
}
void lyric_focus_not_asked(EveryShortcut& t) {
  // Checked before the next frame, while a request left over from the press would still be
  // waiting. The frame then shows that the field didn't get the keys by another way.
  EXPECT_FALSE(ui::lyric_focus::take_request());
  t.frame();
  EXPECT_FALSE(ui::lyric_focus::held());
}

// A row is a name, the preparation, the presses of one frame and the check. Unless prepared
// otherwise, the first layer is focused and nothing is selected. The expected beats follow from
// the song: the lead ends at 2 + 1 = 3 and the bass at 0 + 2 = 2, so End goes to 3, and Shift+End
// with the bass focused to 2. A focused index with no layer, such as 9, counts all layers again.
const KeyCase cases[] = {
    // The playhead.
    {"HomeGoesToBeatZero", at_beat(5.0f), {{SDLK_HOME}}, playhead_at(0.0f)},
    {"CtrlHomeGoesToBeatZeroToo", at_beat(5.0f), {{SDLK_HOME, ctrl}}, playhead_at(0.0f)},
    {"EndGoesToTheEndOfAllLayers", at_beat(0.0f), {{SDLK_END}}, playhead_at(3.0f)},
    {"ShiftEndGoesToTheEndOfTheFocusedLayer", [](EveryShortcut& t) { state(t).focused_track = 1; },
     {{SDLK_END, shift}}, playhead_at(2.0f)},
    {"ShiftEndWithoutAFocusedSongLayerTakesAllLayers", [](EveryShortcut& t) { state(t).focused_track = 9; },
     {{SDLK_END, shift}}, playhead_at(3.0f)},
    {"HomeWinsOverEndInOneFrame", at_beat(1.0f), {{SDLK_END}, {SDLK_HOME}}, playhead_at(0.0f)},
    {"RightIsOneBeat", at_beat(1.0f), {{SDLK_RIGHT}}, playhead_at(2.0f)},
    {"LeftIsOneBeatBack", at_beat(2.5f), {{SDLK_LEFT}}, playhead_at(1.5f)},
    {"ShiftRightIsOneBarOfFour", at_beat(1.0f), {{SDLK_RIGHT, shift}}, playhead_at(5.0f)},
    {"LeftAtHalfABeatStopsAtZero", at_beat(0.5f), {{SDLK_LEFT}}, playhead_at(0.0f)},
    {"CtrlAltLeftDoesNothing", at_beat(2.0f), {{SDLK_LEFT, ctrl_alt}}, playhead_at(2.0f)},
    {"ArrowsWaitWhileHomeIsPressed", at_beat(2.0f), {{SDLK_HOME}, {SDLK_RIGHT}}, playhead_at(0.0f)},
    {"RightSelectsTheNextNote",
     [](EveryShortcut& t) {
       // Starting at 0.5 tells the two possible results apart: a plain step would reach 1.5, while
       // selecting the next note puts the playhead on its start at 2.
       at_beat(0.5f)(t);
       t.select({{0, 1}});
     },
     {{SDLK_RIGHT}},
     [](const EveryShortcut& t) {
       selection_is({{0, 2}})(t);
       playhead_at(2.0f)(t);  // the start of the note, not a beat on
     }},
    {"LeftSelectsThePreviousNote", [](EveryShortcut& t) { t.select({{0, 1}}); }, {{SDLK_LEFT}},
     selection_is({{0, 0}})},
    {"RightAtTheLastNoteMovesThePlayhead",
     [](EveryShortcut& t) {
       // The bass note doesn't count as the next one after the lead's last. The selection stays
       // and the arrow falls back to the playhead, 0.5 + 1 = 1.5.
       at_beat(0.5f)(t);
       t.select({{0, 2}});
     },
     {{SDLK_RIGHT}},
     [](const EveryShortcut& t) {
       selection_is({{0, 2}})(t);
       playhead_at(1.5f)(t);
     }},
    {"ShiftRightWithOneNoteMovesThePlayheadABar",
     [](EveryShortcut& t) {
       // A next note exists, yet Shift makes the arrow a bar step: 0 + 4 = 4, with the selection
       // untouched.
       at_beat(0.0f)(t);
       t.select({{0, 1}});
     },
     {{SDLK_RIGHT, shift}},
     [](const EveryShortcut& t) {
       selection_is({{0, 1}})(t);
       playhead_at(4.0f)(t);
     }},

    // Selection and deletion.
    {"EscapeClearsTheSelectionBeforeTheLoop",
     [](EveryShortcut& t) {
       // Both things that Escape can clear are set, so the check shows the order: one press takes
       // the selection and leaves the loop.
       t.select({{0, 0}});
       state(t).loop_region = {{1.0f, 3.0f}};
     },
     {{SDLK_ESCAPE}},
     [](const EveryShortcut& t) {
       EXPECT_TRUE(state(t).sheet_selection.empty());
       EXPECT_TRUE(state(t).selection.is_none());
       EXPECT_EQ(state(t).loop_region, (std::pair{1.0f, 3.0f}));
     }},
    {"EscapeWithoutASelectionClearsTheLoop", [](EveryShortcut& t) { state(t).loop_region = {{1.0f, 3.0f}}; },
     {{SDLK_ESCAPE, shift}}, [](const EveryShortcut& t) { EXPECT_FALSE(state(t).loop_region); }},
    {"DeleteRemovesEverySelectedClipOfALayer",
     [](EveryShortcut& t) {
       // Removing a note shifts the indices after it, so a deletion that didn't allow for this
       // would miss one of the three.
       state(t).selection.value =
           Selection::Clips{{{0, ClipRef::note(0)}, {0, ClipRef::note(1)}, {0, ClipRef::note(2)}}};
     },
     {{SDLK_DELETE}},
     [](const EveryShortcut& t) {
       EXPECT_TRUE(state(t).model().layers.at(0).notes.empty());
       EXPECT_EQ(state(t).model().layers.at(1).notes.size(), 1u);
     }},
    {"DeleteOfTwoClipsKeepsTheOneBetween",
     [](EveryShortcut& t) {
       // If note 0 went first and the indices weren't adjusted, index 2 would point past the two
       // notes left. The note at beat 1 has to survive.
       state(t).selection.value = Selection::Clips{{{0, ClipRef::note(0)}, {0, ClipRef::note(2)}}};
     },
     {{SDLK_DELETE}}, lead_starts({1.0f})},
    {"BackspaceRemovesTheSelectedSheetNotes", [](EveryShortcut& t) { t.select({{0, 2}, {1, 0}}); },
     {{SDLK_BACKSPACE}},
     [](const EveryShortcut& t) {
       lead_starts({0.0f, 1.0f})(t);
       EXPECT_TRUE(state(t).model().layers.at(1).notes.empty());
     }},
    {"DeleteWhileAMotifIsEditedLeavesTheClips",
     [](EveryShortcut& t) {
       // The clip belongs to the song while a motif is being edited, so Delete must not reach
       // through to it.
       state(t).selection.value = Selection::Clips{{{0, ClipRef::note(0)}}};
       state(t).motif_subject = "riff";
     },
     {{SDLK_DELETE}}, lead_starts({0.0f, 1.0f, 2.0f})},
    {"DeleteWithALayerSelectedDoesNothing",
     [](EveryShortcut& t) { state(t).selection = Selection{Selection::Track{0}}; }, {{SDLK_DELETE}},
     lead_starts({0.0f, 1.0f, 2.0f})},
    {"CtrlASelectsEveryNote", nullptr, {{SDLK_a, ctrl}}, selection_is({{0, 0}, {0, 1}, {0, 2}, {1, 0}})},
    {"CtrlShiftASelectsTheFocusedLayersNotes", [](EveryShortcut& t) { state(t).focused_track = 1; },
     {{SDLK_a, ctrl_shift}}, selection_is({{1, 0}})},

    // Moving and changing the selected notes.
    {"CtrlUpRaisesASemitone", second_note_selected, {{SDLK_UP, ctrl}}, second_note_is(3.0f, 1.0f)},
    {"AltDownLowersASemitone", second_note_selected, {{SDLK_DOWN, alt}}, second_note_is(1.0f, 1.0f)},
    {"CtrlShiftDownLowersAnOctave", second_note_selected, {{SDLK_DOWN, ctrl_shift}}, second_note_is(-10.0f, 1.0f)},
    {"AltLeftMovesOneSnapEarlier", second_note_selected, {{SDLK_LEFT, alt}}, second_note_is(2.0f, 0.75f)},
    {"CtrlRightWithoutSnapMovesABeat",
     [](EveryShortcut& t) {
       // The helper sets a snap of a quarter beat, so it has to run before the snap is turned off.
       // Without a snap the step is a whole beat, from 1 to 2.
       second_note_selected(t);
       state(t).snap = 0.0f;
     },
     {{SDLK_RIGHT, ctrl}}, second_note_is(2.0f, 2.0f)},
    {"CtrlShiftRightMovesOneBar", second_note_selected, {{SDLK_RIGHT, ctrl_shift}}, second_note_is(2.0f, 5.0f)},
    {"CtrlAltArrowsLeaveTheNotesAlone", second_note_selected, {{SDLK_LEFT, ctrl_alt}, {SDLK_UP, ctrl_alt}},
     second_note_is(2.0f, 1.0f)},
    {"CtrlUpAndCtrlLeftInOneFrameDoBoth", second_note_selected, {{SDLK_UP, ctrl}, {SDLK_LEFT, ctrl}},
     second_note_is(3.0f, 0.75f)},
    {"CtrlArrowsWithoutNotesMoveNothing", at_beat(1.0f), {{SDLK_RIGHT, ctrl}},
     [](const EveryShortcut& t) {
       // With no notes selected the chord does nothing at all; it doesn't turn into a playhead
       // step.
       lead_starts({0.0f, 1.0f, 2.0f})(t);
       playhead_at(1.0f)(t);
     }},
    {"SelectAllThenNudgeInOneFrame", nullptr, {{SDLK_a, ctrl}, {SDLK_UP, ctrl}},
     [](const EveryShortcut& t) {
       // The selection has to be made before the nudge in the same frame for the pitches to rise
       // from 0 to 1 and from -12 to -11, in both layers.
       EXPECT_FLOAT_EQ(t.note(0, 0).pitch, 1.0f);
       EXPECT_FLOAT_EQ(t.note(1, 0).pitch, -11.0f);
     }},
    {"UpRaisesTheVolumeAndPublishes", second_note_selected, {{SDLK_UP}}, second_note_volume(1.05f)},
    {"ShiftUpRaisesTheVolumeMore", second_note_selected, {{SDLK_UP, shift}}, second_note_volume(1.2f)},
    {"DownLowersTheVolume", second_note_selected, {{SDLK_DOWN}}, second_note_volume(0.95f)},
    {"ShiftDownLowersTheVolumeMore", second_note_selected, {{SDLK_DOWN, shift}}, second_note_volume(0.8f)},
    {"UpWinsOverDown", second_note_selected, {{SDLK_DOWN}, {SDLK_UP}}, second_note_volume(1.05f)},

    // Loop, time, markers, recording.
    {"CtrlLLoopsTheSelectedNotes", [](EveryShortcut& t) { t.select({{0, 0}, {0, 1}}); }, {{SDLK_l, ctrl}},
     [](const EveryShortcut& t) { EXPECT_EQ(state(t).loop_region, (std::pair{0.0f, 2.0f})); }},
    {"CtrlIWithoutSnapOrLoopInsertsABeatAtThePlayhead",
     [](EveryShortcut& t) {
       // With neither snap nor loop the inserted length is one beat. Only notes starting after 1.5
       // move, so 2 becomes 3, while the note from 1 to 2 keeps its start although the insertion
       // falls inside it.
       state(t).snap = 0.0f;
       at_beat(1.5f)(t);
     },
     {{SDLK_i, ctrl}}, lead_starts({0.0f, 1.0f, 3.0f})},
    {"CtrlIInsertsOneSnapAtThePlayhead",
     [](EveryShortcut& t) {
       // One snap of 0.25 goes in at 0.5: the starts at 1 and 2 become 1.25 and 2.25.
       state(t).snap = 0.25f;
       at_beat(0.5f)(t);
     },
     {{SDLK_i, ctrl}}, lead_starts({0.0f, 1.25f, 2.25f})},
    {"CtrlIInsertsTheLoopRegion", [](EveryShortcut& t) { state(t).loop_region = {{0.5f, 2.5f}}; }, {{SDLK_i, ctrl}},
     lead_starts({0.0f, 3.0f, 4.0f})},
    {"CtrlIWithAnEmptyLoopInsertsOneStep",
     [](EveryShortcut& t) {
       // A loop from 2 to 2 has no length to insert, so the snap and the playhead are used
       // instead: half a beat at 1.5 takes the last start from 2 to 2.5.
       state(t).snap = 0.5f;
       state(t).loop_region = {{2.0f, 2.0f}};
       at_beat(1.5f)(t);
     },
     {{SDLK_i, ctrl}}, lead_starts({0.0f, 1.0f, 2.5f})},
    {"CtrlMAddsAMarkerAtThePlayBeat", at_beat(2.0f), {{SDLK_m, ctrl}},
     [](const EveryShortcut& t) {
       ASSERT_EQ(state(t).model().markers.size(), 1u);
       EXPECT_FLOAT_EQ(state(t).model().markers.front().beat, 2.0f);
     }},
    {"CtrlMPutsTheMarkerOnTheSnapGrid",
     [](EveryShortcut& t) {
       // 2.7469206 is nearest to the eleventh quarter, 2.75. That value is exact in binary, so the
       // check can use plain equality.
       state(t).snap = 0.25f;
       at_beat(2.7469206f)(t);
     },
     {{SDLK_m, ctrl}},
     [](const EveryShortcut& t) {
       ASSERT_EQ(state(t).model().markers.size(), 1u);
       EXPECT_EQ(state(t).model().markers.front().beat, 2.75f);
       EXPECT_NE(state(t).source_text().find("@marker 2.75 section-1\n"), std::string::npos);
     }},
    {"CtrlMWithoutSnapKeepsThePlayBeat",
     [](EveryShortcut& t) {
       // Without a snap the beat must be stored unrounded, so it is compared exactly.
       state(t).snap = 0.0f;
       at_beat(2.7469206f)(t);
     },
     {{SDLK_m, ctrl}},
     [](const EveryShortcut& t) { EXPECT_EQ(state(t).model().markers.at(0).beat, 2.7469206f); }},
    {"CtrlShiftMAddsNoMarker", at_beat(2.0f), {{SDLK_m, ctrl_shift}},
     [](const EveryShortcut& t) { EXPECT_TRUE(state(t).model().markers.empty()); }},
    {"CtrlRTurnsRecordingOn", nullptr, {{SDLK_r, ctrl}},
     [](const EveryShortcut& t) { EXPECT_TRUE(state(t).recording); }},

    // Layers.
    {"PageUpAtTheFirstLayerFocusesTheLast", nullptr, {{SDLK_PAGEUP}},
     [](const EveryShortcut& t) {
       // The first layer is focused at the start, so stepping up wraps round to the last one. The
       // step also replaces the set of selected layers with the newly focused one.
       EXPECT_EQ(state(t).focused_track, 1u);
       EXPECT_EQ(state(t).selected_tracks, std::set<std::size_t>{1});
     }},
    {"PageDownAtTheLastLayerFocusesTheFirst", [](EveryShortcut& t) { state(t).focused_track = 1; }, {{SDLK_PAGEDOWN}},
     [](const EveryShortcut& t) {
       EXPECT_EQ(state(t).focused_track, 0u);
       EXPECT_EQ(state(t).selected_tracks, std::set<std::size_t>{0});
     }},
    {"ShiftPageDownIsNoLayerStep", nullptr, {{SDLK_PAGEDOWN, shift}},
     [](const EveryShortcut& t) { EXPECT_EQ(state(t).focused_track, 0u); }},

    // The transport.
    {"SpaceStartsPlayback", at_beat(1.0f), {{SDLK_SPACE}},
     [](const EveryShortcut& t) {
       EXPECT_TRUE(state(t).play_started) << state(t).play_error.value_or("");
       EXPECT_FALSE(state(t).player.is_paused());
     }},
    {"CtrlSpaceStopsAtTheStart",
     playing_from(3.0f),
     {{SDLK_SPACE, ctrl_shift}},
     [](const EveryShortcut& t) {
       // These presses hold both Ctrl and Shift. The stop then sends the playhead and the
       // remembered start position to 0, whereas Shift+Space in the next case leaves the playhead
       // at 3.
       stopped_at(0.0f)(t);
       EXPECT_FLOAT_EQ(state(t).play_start_position, 0.0f);
     }},
    {"ShiftSpaceStops",
     playing_from(3.0f),
     {{SDLK_SPACE, shift}}, stopped_at(3.0f)},
    {"SpaceWhilePlayingPauses", playing_from(3.0f), {{SDLK_SPACE}},
     [](const EveryShortcut& t) {
       // A pause keeps play_started set; the player alone knows that it is paused. Code that needs
       // to tell the two apart has to ask both.
       EXPECT_TRUE(state(t).play_started);
       EXPECT_TRUE(state(t).player.is_paused());
     }},
    {"HomeWhilePlayingRestartsAtZero",
     playing_from(3.0f),
     {{SDLK_HOME}},
     [](const EveryShortcut& t) {
       // Unlike the paused case below, playback goes on here, only from 0. The fallback of -1
       // makes a missing play beat fail the check.
       EXPECT_TRUE(state(t).play_started);
       EXPECT_FLOAT_EQ(state(t).current_play_beat().value_or(-1.0f), 0.0f);
     }},
    {"HomeWhilePausedStopsAtZero",
     [](EveryShortcut& t) {
       // Playback is running at this point, so the toggle pauses it. Home then stops altogether
       // instead of starting again from 0.
       playing_from(3.0f)(t);
       state(t).toggle_play_pause();
     },
     {{SDLK_HOME}}, stopped_at(0.0f)},

    // Enter into the lyric field.
    {"EnterWithOneNoteAsksForTheLyricField", [](EveryShortcut& t) { t.select({{0, 1}}); }, {{SDLK_RETURN}},
     lyric_focus_asked},
    {"EnterWithTwoNotesDoesNot", [](EveryShortcut& t) { t.select({{0, 1}, {0, 2}}); }, {{SDLK_RETURN}},
     lyric_focus_not_asked},
    {"EnterWhileRecordingDoesNot",
     [](EveryShortcut& t) {
       // The selection alone would let Enter through, as the first case of this group shows, so
       // here it is recording that holds it back.
       t.select({{0, 1}});
       state(t).toggle_recording();
     },
     {{SDLK_RETURN}}, lyric_focus_not_asked},
    {"ShiftEnterDoesNot", [](EveryShortcut& t) { t.select({{0, 1}}); }, {{SDLK_RETURN, shift}},
     lyric_focus_not_asked},

    // Clips and history.
    {"CtrlDDuplicatesTheSelectedClip",
     [](EveryShortcut& t) { state(t).selection = Selection::clip(1, ClipRef::note(0)); }, {{SDLK_d, ctrl}},
     [](const EveryShortcut& t) { EXPECT_EQ(state(t).model().layers.at(1).notes.size(), 2u); }},
    {"CtrlCThenCtrlVPastesTheClip",
     [](EveryShortcut& t) { state(t).selection = Selection::clip(1, ClipRef::note(0)); },
     {{SDLK_c, ctrl}, {SDLK_v, ctrl}},
     [](const EveryShortcut& t) { EXPECT_EQ(state(t).model().layers.at(1).notes.size(), 2u); }},
};

// Each row becomes a test of its own that ends in the row's name, so a failure names the shortcut
// and one row can be run alone.
INSTANTIATE_TEST_SUITE_P(Table, EveryShortcut, ::testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

TEST_F(Shortcuts, ShiftRightIsOneBarOfThreeInThreeFour) {
  open(in_three_four(), "three.track");
  app.set_play_position(1.0f);
  press({{SDLK_RIGHT, shift}});
  // A bar has three beats here, 1 + 3 = 4, where the same press in the table's song reaches 5.
  EXPECT_FLOAT_EQ(app.play_position, 4.0f);
}

TEST_F(Shortcuts, ASecondEscapeClearsTheLoop) {
  select({{0, 0}});
  app.loop_region = {{1.0f, 3.0f}};
  press({{SDLK_ESCAPE}});
  // If the first press had already cleared the loop, the second would prove nothing, so the test
  // stops here in that case.
  ASSERT_TRUE(app.loop_region);
  press({{SDLK_ESCAPE}});
  EXPECT_FALSE(app.loop_region);
}

// Whether one of the top bar's menus shows its pop-up.
bool a_menu_shows() {
  // ImGui keeps a window in this list after it has closed, so the name isn't enough: Active tells
  // whether it was drawn in the current frame.
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (window->Active && std::string_view(window->Name).starts_with("##brevik-menu")) return true;
  }
  return false;
}

TEST_F(Shortcuts, TheEscapeThatClosesAMenuDoesNothingElse) {
  select({{0, 0}});
  app.loop_region = {{1.0f, 3.0f}};
  WindowFrame window;
  gui.click({16.0f, 15.0f}, [&] { ui::window_ui(app, gui.widgets(), window); });  // the File menu
  // The click's frame opens the menu; a further one is drawn before looking for the pop-up.
  frame();
  ASSERT_TRUE(a_menu_shows());
  press({{SDLK_ESCAPE}});
  // The pop-up may still have been drawn in the frame of the press, so one more passes before it
  // is looked for.
  frame();
  EXPECT_FALSE(a_menu_shows());
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 0}})) << "the press closed the menu only";
  // With the menu gone, Escape has its usual order again: the selection goes and the loop stays
  // for a later press.
  press({{SDLK_ESCAPE}});
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_TRUE(app.loop_region);
}

TEST_F(Shortcuts, CtrlShiftZRedoesWhatCtrlZUndid) {
  const std::string original = app.source_text();
  edit(90);
  frame();  // the edit becomes its own undo step
  const std::string edited = app.source_text();
  press({{SDLK_z, ctrl}});
  // The redo can be judged only if the undo gave back the first text exactly, hence the ASSERT.
  ASSERT_EQ(app.source_text(), original);
  press({{SDLK_z, ctrl_shift}});
  EXPECT_EQ(app.source_text(), edited);
}

TEST_F(Shortcuts, ChordsLeaveTheirPressesToTheViewsButTheLyricEnterIsTaken) {
  select({{0, 1}});
  std::vector<bool> taken;
  gui.press_key(SDLK_UP, ctrl);
  gui.press_key(SDLK_HOME);
  gui.press_key(SDLK_RETURN);
  gui.frame([&] {
    ui::window_ui(app, gui.widgets(), window);
    // The flags are read inside the frame, after the editor has handled its keys. They come in the
    // order of the presses: Ctrl+Up and Home act but stay unconsumed for the views, while Enter is
    // consumed.
    for (const uikit::KeyEvent& event : gui.widgets().input().events()) taken.push_back(event.consumed);
  });
  EXPECT_FLOAT_EQ(note(0, 1).pitch, 3.0f);
  EXPECT_EQ(taken, (std::vector<bool>{false, false, true}));
}

TEST_F(Shortcuts, AnAutoRepeatedEnterIsNoLyricRequest) {
  select({{0, 1}});
  gui.frame([&] {
    // The event is pushed straight into the input, because the repeat flag has to be set on it.
    gui.widgets().input().push_key({.key = SDLK_RETURN, .repeat = true});
    ui::window_ui(app, gui.widgets(), window);
  });
  EXPECT_FALSE(ui::lyric_focus::take_request());
  gui.frame([&] {
    gui.widgets().input().push_key({.key = SDLK_RIGHT, .repeat = true});
    ui::window_ui(app, gui.widgets(), window);
  });
  // The repeated Right still steps from note 1 to note 2.
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 2}})) << "other keys count their repeats";
}

TEST_F(Shortcuts, CtrlPageKeysStepAndMoveTheDocumentTabs) {
  const std::uint64_t first = app.active_document_id;
  // Opening a second file adds a tab after the first and makes it the active one, so the next tab
  // from there wraps round to the first.
  io::load_path(app, scratch.write("second.track", std::string(two_layers)));
  frame();
  const std::uint64_t second = app.active_document_id;
  ASSERT_NE(first, second);
  ASSERT_TRUE(app.document_dock);

  press({{SDLK_PAGEDOWN, ctrl}});
  EXPECT_EQ(app.active_document_id, first) << "the next tab, round the bar";
  press({{SDLK_PAGEUP, ctrl}});
  EXPECT_EQ(app.active_document_id, second);

  // The tab row is looked up again on each call, because the move below changes its order. The
  // test has already made sure that the dock exists before it is dereferenced.
  const auto row = [&] { return app.document_dock->row_of(*app.document_dock->tabs_holding(first)); };
  ASSERT_EQ(row(), (std::vector<std::uint64_t>{first, second}));
  // The live tab is the second one, so moving it a place back puts it in front of the first.
  press({{SDLK_PAGEUP, ctrl_shift}});
  EXPECT_EQ(row(), (std::vector<std::uint64_t>{second, first}));
  EXPECT_EQ(app.active_document_id, second) << "moving a tab keeps it live";
}

// The editor with the note inspector's lyric field in its Inspector panel: it takes
// the keys when asked and says whether it has them.
class LyricField : public Shortcuts {
 protected:
  void frame_with_field() {
    gui.frame([&] { ui::window_ui(app, gui.widgets(), window); });
  }

  // The raw key hook as the window runner calls it before the frame.
  bool raw(SDL_Keycode key, uikit::Modifiers modifiers = {}) {
    // The hook runs outside a frame, so this test's widgets have to be made current by hand. It
    // returns true when the key should go on into the frame and false when it has kept the key for
    // itself.
    gui.widgets().make_current();
    return ui::raw_key(app, {.key = key, .modifiers = modifiers});
  }
};

TEST_F(LyricField, EnterGivesItTheKeysAndTabWalksTheNotes) {
  select({{0, 0}});
  gui.press_key(SDLK_RETURN);
  // The first frame handles Enter and passes on the request; by the second the field holds the
  // keys.
  frame_with_field();
  frame_with_field();
  ASSERT_TRUE(ui::lyric_focus::held());

  EXPECT_FALSE(raw(SDLK_TAB)) << "the field never sees the Tab";
  // The hook has only noted the Tab. This frame carries out the step, selects the next note and
  // sets lyric_tab back to None; the frame after it gives the field its keys again.
  frame_with_field();
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 1}}));
  EXPECT_EQ(app.lyric_tab, LyricTab::None);
  frame_with_field();
  EXPECT_TRUE(ui::lyric_focus::held()) << "the keys come back to the field";

  EXPECT_FALSE(raw(SDLK_TAB, shift));
  frame_with_field();
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 0}}));
}

TEST_F(LyricField, TabAtTheLastNoteLeavesTheSelection) {
  select({{0, 2}});
  // The direction is set directly, as the hook would have left it. There is no later note in this
  // layer, so the step is dropped: the selection stays, and no focus is asked for.
  app.lyric_tab = LyricTab::Forward;
  frame();
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 2}}));
  EXPECT_EQ(app.lyric_tab, LyricTab::None);
  EXPECT_FALSE(ui::lyric_focus::take_request());
}

TEST_F(LyricField, TabElsewhereStaysInTheFrame) {
  frame_with_field();
  // The field doesn't hold the keys here, so the hook lets Tab through and notes no step.
  EXPECT_TRUE(raw(SDLK_TAB));
  EXPECT_EQ(app.lyric_tab, LyricTab::None);
}

TEST_F(LyricField, TypingInTheFieldMovesNoNoteAndNoPlayhead) {
  select({{0, 0}});
  app.set_play_position(1.0f);
  gui.press_key(SDLK_RETURN);
  frame_with_field();
  frame_with_field();
  ASSERT_TRUE(ui::lyric_focus::held());
  // Without the field, these keys would start playback, select the next note, delete a note or
  // move the playhead to 0. Each gets a frame of its own, so none can hide another's effect.
  for (SDL_Keycode key : {SDLK_SPACE, SDLK_RIGHT, SDLK_DELETE, SDLK_HOME, SDLK_UP}) {
    gui.press_key(key);
    frame_with_field();
  }
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 0}}));
  EXPECT_FLOAT_EQ(app.play_position, 1.0f);
  EXPECT_FALSE(app.play_started);
  EXPECT_EQ(app.model().layers.at(0).notes.size(), 3u);
}

TEST_F(Shortcuts, APendingConfirmationHoldsTheEditingKeysButNotTheLyricTabOrFileChords) {
  select({{0, 1}});
  app.set_play_position(1.0f);
  app.pending_confirm = PendingConfirm{};
  const std::string before = app.source_text();
  // Each press has its own frame, so no key is held back merely because another one in the same
  // frame came first.
  press({{SDLK_SPACE}});
  press({{SDLK_RIGHT}});
  press({{SDLK_DELETE}});
  press({{SDLK_UP, ctrl}});
  EXPECT_EQ(app.source_text(), before);
  EXPECT_FLOAT_EQ(app.play_position, 1.0f);
  EXPECT_FALSE(app.play_started);

  // The lyric step was already noted when the question came up, and it is still carried out: the
  // selection goes from note 1 to note 2.
  app.lyric_tab = LyricTab::Forward;
  frame();
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 2}}));
  const std::size_t tabs = app.documents.size();
  press({{SDLK_t, ctrl}});
  EXPECT_EQ(app.documents.size(), tabs + 1);
}

TEST_F(Shortcuts, AFocusedTextFieldKeepsEveryEditingKey) {
  select({{0, 1}});
  app.set_play_position(1.0f);
  app.loop_region = {{1.0f, 2.0f}};
  const std::string before = app.source_text();
  // The field needs these two frames to hold the keys before the first press arrives.
  frame_with_text_field();
  frame_with_text_field();
  const std::vector<Press> typed{{SDLK_ESCAPE},  {SDLK_DELETE},  {SDLK_HOME},     {SDLK_RIGHT},
                                 {SDLK_a, ctrl}, {SDLK_UP, ctrl}, {SDLK_l, ctrl},  {SDLK_i, ctrl},
                                 {SDLK_m, ctrl}, {SDLK_r, ctrl},  {SDLK_UP},       {SDLK_PAGEUP},
                                 {SDLK_SPACE},   {SDLK_RETURN},   {SDLK_d, ctrl},  {SDLK_z, ctrl_shift}};
  // Escape and Enter end the field's edit, so after the frame of each press two more are drawn for
  // it to take the keys back. Otherwise the next key could reach the editor.
  for (const Press& one : typed) {
    gui.press_key(one.key, one.modifiers);
    frame_with_text_field();
    frame_with_text_field();
    frame_with_text_field();
  }
  EXPECT_EQ(app.source_text(), before);
  EXPECT_EQ(app.sheet_selection, (NotePairs{{0, 1}}));
  EXPECT_EQ(app.loop_region, (std::pair{1.0f, 2.0f}));
  EXPECT_FLOAT_EQ(app.play_position, 1.0f);
  EXPECT_FALSE(app.play_started);
  EXPECT_FALSE(app.recording);
  // PageUp among the keys would have wrapped the focus round to layer 1.
  EXPECT_EQ(app.focused_track, 0u);
  EXPECT_FALSE(ui::lyric_focus::take_request());
}

TEST_F(Shortcuts, PianoKeysSoundWithoutFocusAndAlwaysEndOnRelease) {
  gui.hold_key(SDLK_f);
  frame();
  ASSERT_EQ(app.piano_voices.size(), 1u) << "a held piano key sounds";
  // The question comes up while the key is still down, so the release arrives in a state that
  // would refuse a new voice. It must be handled all the same, or the note would sound on.
  app.pending_confirm = PendingConfirm{};
  gui.release_key(SDLK_f);
  frame();
  EXPECT_TRUE(app.piano_voices.empty()) << "a release ends its voice while a question waits";

  gui.hold_key(SDLK_f);
  frame();
  EXPECT_TRUE(app.piano_voices.empty()) << "no new voice while a question waits";
  // The key is let go and the question withdrawn, so that in the last part the text field is the
  // one thing left to keep the note from sounding.
  gui.release_key(SDLK_f);
  app.pending_confirm.reset();
  frame_with_text_field();
  frame_with_text_field();
  gui.hold_key(SDLK_f);
  frame_with_text_field();
  EXPECT_TRUE(app.piano_voices.empty()) << "typing plays no note";
}

// A dialog waiting for an answer takes the keys even when its field lost the focus to
// a click behind it: a typed letter never plays the piano under it, and Space never
// starts the song.
TEST_F(Shortcuts, NoKeyReachesTheEditorWhileADialogWaits) {
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"a link to paste", [&] { app.files->link_mode = io::LinkMode::Import; }},
      {"a failed open", [&] { app.files->open_failures = {"x.track: line 2: unexpected token"}; }},
  };
  for (const Case& c : cases) {
    // Both cases run through the same checks, so the trace adds the dialog's name to a failure.
    SCOPED_TRACE(c.name);
    const std::string before = app.source_text();
    c.open();
    // The dialog is given two frames to come up before the click lands behind it.
    frame();
    frame();
    gui.click({30.0f, 500.0f}, [&] { ui::window_ui(app, gui.widgets(), window); });
    gui.hold_key(SDLK_f);
    frame();
    EXPECT_TRUE(app.piano_voices.empty());
    gui.release_key(SDLK_f);
    gui.press_key(SDLK_SPACE);
    frame();
    EXPECT_FALSE(app.play_started);
    EXPECT_EQ(app.source_text(), before);
    // Both dialogs are closed, whichever was opened, because the cases share one app. The frame
    // after that lets the editor draw without them before the next case starts.
    app.files->link_mode = io::LinkMode::Closed;
    app.files->open_failures.clear();
    frame();
  }
}

}  // namespace
}  // namespace tavrin::test
