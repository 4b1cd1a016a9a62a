// What the sheet edits (the song, a motif, a placement), each with its own zoom and
// scroll, and focusing a library item, a layer or a song by kind and name.

#include <gtest/gtest.h>

#include "sheet_edit_support.hpp"

namespace tavrin::test {
namespace {

using Subject = SheetSubject;

const Subject song_subject{Subject::Song{}};
const Subject riff_subject{Subject::Motif{"riff"}};

// Sets the view as if the user had zoomed and scrolled, and clears the request to fit, which would
// otherwise still be set after a first visit to a subject.
void zoom_to(App& app, float px_per_beat, std::pair<float, float> scroll) {
  app.px_per_beat = px_per_beat;
  app.px_per_semitone = px_per_beat / 10;
  app.sheet_scroll = scroll;
  app.fit_request = false;
}

TEST_F(SheetEdits, EverySubjectKeepsItsOwnZoomAndScroll) {
  zoom_to(app, 100, {30, 40});
  // Entering a subject stores the view of the one being left and loads its own. Riff has none yet,
  // so it gets the starting values, 60 and 8 with no scroll, and asks to be fitted.
  EXPECT_EQ(app.enter_subject(riff_subject), riff_subject);
  EXPECT_EQ(app.motif_subject, "riff");
  EXPECT_EQ(app.px_per_beat, 60.0f);
  EXPECT_EQ(app.px_per_semitone, 8.0f);
  EXPECT_EQ(app.sheet_scroll, (std::pair{0.0f, 0.0f}));
  EXPECT_TRUE(app.fit_request);
  EXPECT_FALSE(app.pending_zoom);
  zoom_to(app, 200, {5, 6});
  // A zoom that has not been applied belongs to riff. It must be gone while the song is current,
  // or the song would be zoomed by it, and be back with riff.
  app.request_zoom(2, std::nullopt);

  EXPECT_EQ(app.enter_subject(song_subject), song_subject);
  EXPECT_FALSE(app.motif_subject);
  EXPECT_EQ(app.px_per_beat, 100.0f);
  EXPECT_EQ(app.sheet_scroll, (std::pair{30.0f, 40.0f}));
  EXPECT_FALSE(app.pending_zoom);
  app.enter_subject(riff_subject);
  EXPECT_EQ(app.px_per_beat, 200.0f);
  EXPECT_EQ(app.px_per_semitone, 20.0f);
  EXPECT_EQ(app.sheet_scroll, (std::pair{5.0f, 6.0f}));
  EXPECT_FALSE(app.fit_request);
  ASSERT_TRUE(app.pending_zoom);
  EXPECT_EQ(app.pending_zoom->factor, 2.0f);

  // Entering the current subject again changes nothing of its view.
  zoom_to(app, 300, {1, 1});
  app.enter_subject(riff_subject);
  EXPECT_EQ(app.px_per_beat, 300.0f);
}

TEST_F(SheetEdits, ASubjectThatIsGoneIsTheSong) {
  struct Case {
    Subject requested, entered;
  };
  // Layer 0 has one placement, so Instance{0, 1} is just past the end and Instance{5, 0} has no
  // layer. Both give the song.
  for (const Case& c : {Case{Subject{Subject::Instance{0, 1}}, song_subject},
                        Case{Subject{Subject::Instance{5, 0}}, song_subject},
                        Case{Subject{Subject::Motif{"gone"}}, song_subject},
                        Case{Subject{Subject::Instance{0, 0}}, Subject{Subject::Instance{0, 0}}},
                        Case{riff_subject, riff_subject}}) {
    // Both subject fields are filled before each case, so entering one has to clear the other and
    // entering the song has to clear both.
    app.motif_subject = "riff";
    app.instance_subject = std::pair{std::size_t{0}, std::size_t{0}};
    EXPECT_EQ(app.enter_subject(c.requested), c.entered);
    const auto* instance = std::get_if<Subject::Instance>(&c.entered.value);
    EXPECT_EQ(app.instance_subject, instance ? std::optional(std::pair{instance->layer, instance->instance})
                                             : std::nullopt);
    EXPECT_EQ(app.motif_subject, c.entered == riff_subject ? std::optional<std::string>("riff") : std::nullopt);
  }
  // Riff is current after the last case. Entering it again must still notice that the motif has
  // gone.
  app.model().motifs.erase("riff");
  EXPECT_EQ(app.enter_subject(riff_subject), song_subject);
  EXPECT_FALSE(app.motif_subject);
}

TEST_F(SheetEdits, TwoSheetsDrawnInOneFrameEachSeeTheirOwnZoom) {
  app.enter_subject(riff_subject);
  zoom_to(app, 120, {0, 0});
  app.enter_subject(song_subject);
  zoom_to(app, 30, {0, 0});
  // The subjects are entered in turn over several frames, since a view stored under the wrong
  // subject would only show when that one is entered again.
  for (int frame = 0; frame < 3; ++frame) {
    app.enter_subject(song_subject);
    EXPECT_EQ(app.px_per_beat, 30.0f);
    app.enter_subject(riff_subject);
    EXPECT_EQ(app.px_per_beat, 120.0f);
    // The one clicked last is current at the end of the frame.
    EXPECT_EQ(app.enter_subject(riff_subject), riff_subject);
  }
}

TEST_F(SheetEdits, AFrameEndsOnTheSubjectOfTheSheetPressedLast) {
  app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Sheet{riff_subject}};
  // The frame takes its final subject from this field. Once riff is erased, the next frame falls
  // back to the song without a new press.
  app.active_sheet_subject = riff_subject;
  frame();
  EXPECT_EQ(app.sheet_subject, riff_subject);
  EXPECT_EQ(app.motif_subject, "riff");
  app.model().motifs.erase("riff");
  frame();
  EXPECT_EQ(app.sheet_subject, song_subject);
  EXPECT_FALSE(app.motif_subject);
}

TEST_F(PublishedEditTest, ObjectsAreFocusedByKindWordAndName) {
  open("# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer twin\n\n## other\n@tempo 90\n@layer lead\n\n"
       "# Layers\n\n## lead\nbeep 0 0 1\n\n## twin\nbeep 0 0 1\n\n"
       "# Motifs\n\n## riff\n0 2 1\n\n# Sounds\n\n## beep\nsine 1\n\n"
       "# Tunings\n\n## fine\nequal 53\n\n# Scales\n\n## minor\n0 2 3 5 7 8 10\n\n# Waves\n\n## hump\n0 0\n0.5 1\n");
  app.model().layers[1].name = "lead";  // two layers of one name
  struct Case {
    std::string_view kind, name;
    Selection selected;
    LibraryTab tab;
  };
  for (const Case& c : {
           // Kind words are taken in singular or plural, with a capital first letter and with
           // blanks around them. All capitals, as in SOUNDS below, are refused.
           Case{"Motifs", "riff", Selection{Selection::Motif{"riff"}}, LibraryTab::Motifs},
           Case{" tunings ", "fine", Selection{Selection::Tuning{"fine"}}, LibraryTab::Tunings},
           Case{"scale", "minor", Selection{Selection::Scale{"minor"}}, LibraryTab::Scales},
           Case{"waves", "hump", Selection{Selection::Wave{"hump"}}, LibraryTab::Waves},
           Case{"Sounds", "beep", Selection{Selection::Sound{"beep"}}, LibraryTab::Sounds},
           Case{"layer", "lead", Selection{Selection::Track{0}}, LibraryTab::Imports},
       }) {
    // Set to a tab that none of the library kinds uses, so each one has to switch it. Focusing a
    // layer leaves it alone.
    app.library_tab = LibraryTab::Imports;
    app.sheet_selection = {{0, 0}};
    app.instance_subject = std::pair{std::size_t{0}, std::size_t{0}};
    app.focused_track = 1;
    EXPECT_TRUE(app.focus_object(c.kind, std::string(c.name))) << c.kind;
    EXPECT_EQ(app.selection, c.selected) << c.kind;
    EXPECT_EQ(app.library_tab, c.tab) << c.kind;
  }
  // The layer case ran last: of two layers named lead the first is taken, although the second had
  // the focus.
  EXPECT_EQ(app.focused_track, 0u);
  EXPECT_EQ(app.selected_tracks, std::set<std::size_t>{0});
  EXPECT_EQ(app.chosen_sound, "beep");
  // Focusing a motif also opens it in the sheet, so the notes selected before and the placement
  // being edited are let go.
  ASSERT_TRUE(app.focus_object("motif", "riff"));
  EXPECT_TRUE(app.sheet_selection.empty());
  EXPECT_FALSE(app.instance_subject);
  EXPECT_EQ(app.motif_subject, "riff");

  EXPECT_TRUE(app.focus_object("songs", "other"));
  EXPECT_EQ(app.model().song_name, "other");

  const Selection before = app.selection;
  // None of these may change the selection or the open song. Riff exists, but as a motif and not a
  // song, and the open song, other, lists only lead, so twin is not among its layers.
  for (const auto& [kind, name] : std::vector<std::pair<std::string, std::string>>{
           {"bass", "riff"}, {"SOUNDS", "beep"}, {"sound", "missing"}, {"song", "riff"}, {"layer", "twin"}}) {
    EXPECT_FALSE(app.focus_object(kind, name)) << kind;
    EXPECT_EQ(app.selection, before);
    EXPECT_EQ(app.model().song_name, "other");
  }
}

}  // namespace
}  // namespace tavrin::test
