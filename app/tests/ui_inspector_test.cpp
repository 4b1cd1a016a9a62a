// The Inspector panel drawn headless after the frame's tick: what it shows for each
// kind of selection, the edits of its fields as the published text shows them, and
// that showing a document, however hostile, never changes it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "panel_fixture.hpp"
#include "tavrin/edit/sheet_ops.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/inspector/clip_inspector.hpp"
#include "tavrin/ui/inspector/inspector.hpp"

namespace tavrin::test {
namespace {

namespace song = ostrel::song;

// NaN is unequal even to itself, so the test that uses it compares the written text and not the
// numbers.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The smallest document with something to edit. The numbers of the note line are its start, pitch
// and duration, and the tests look for that line with the edited words added to it.
constexpr std::string_view one_note =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n";

// Layer "band": two notes with lyrics, one without, a placement of "riff" (whose
// second note has no lyric) with an override, and a subtrack of "lead". "choir" sings.
constexpr std::string_view band =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer band\n\n# Layers\n\n## lead\nbeep 0 0 1\n\n"
    "## band\nbeep 0 3 1\nbeep 2 5 1\nbeep 4 7 1\nmotif riff 6 beep\nsubtrack lead 8\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n## choir\nsine 1\n@voice female\n\n# Motifs\n\n## riff\n0 3 1\n1 5 1\n";

// Gives lyrics to the first two notes of "band" and to the first of "riff". The third note and the
// second of the motif stay empty on purpose, for the fill-in test, and the override raises the
// motif's note 1 by a pitch of 2.
void sing(edit_song::Song& model) {
  auto& notes = model.layers.at(1).notes.edit();
  notes.at(0).set_text("ka");
  notes.at(1).set_text("lo");
  model.motifs.at("riff").at(0).set_text("ta");
  song::NoteOverride change;
  change.index = 1;
  change.pitch = 2.0f;
  model.layers.at(1).motifs.at(0).overrides.push_back(change);
}

// Tests act on the panel through the pointer and the keys, then judge an edit by the document text
// it leads to. Whatever changes the selection or the model directly needs frames afterwards,
// before the draw data is searched again.
class InspectorPanel : public PanelTest {
 protected:
  void body() override {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The inspector gets the whole of the room left in the window, measured at the moment of
    // drawing.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    ui::inspector::inspector_content(app, brevik::Rect{at, {at.x + room.x, at.y + room.y}});
  }

  void open(std::string_view text, const std::function<void(edit_song::Song&)>& shape = {},
            const std::string& name = "song.track") {
    // The text is parsed, changed by shape where one is given, written to a file and loaded the
    // way the app loads any file. Values set through shape therefore have to survive being written
    // and read.
    auto model = edit_song::parse_resolved(text, scratch.path());
    ASSERT_TRUE(model) << model.error().message();
    if (shape) shape(*model);
    io::load_path(app, scratch.write(name, model->serialize()));
    ASSERT_TRUE(app.doc.handle()) << app.status.value_or("");
    // Loading may leave a message, and tests check the status later, so each starts with none.
    app.status.reset();
    frames();
  }

  std::string text() const { return app.doc.text(); }
  edit_song::Song reread() const {
    // The published text is parsed afresh instead of looking at app.model(), so an edit that never
    // reached the text is noticed. A text that does not parse fails the test and gives an empty
    // song.
    auto model = edit_song::parse_resolved(text(), scratch.path());
    EXPECT_TRUE(model) << (model ? "" : model.error().message());
    return model.value_or(edit_song::Song{});
  }

  void select(std::size_t layer, ClipRef clip) {
    app.selection = Selection::clip(layer, clip);
    frames();
  }

  // A point inside the field that follows the label on its row.
  ImVec2 field_after(std::string_view label, std::size_t occurrence = 0) {
    const auto found = find_text(gui.draw_data(), label, occurrence);
    // A missing label fails the test without ending it; the caller then gets the point (0, 0).
    EXPECT_TRUE(found) << label;
    if (!found) return {};
    return {found->max.x + 30.0f, found->centre().y};
  }

  void type_number(ImVec2 at, std::string_view typed) { test::type_number(gui, view(), at, typed); }

  void type_text(ImVec2 at, std::string_view typed) {
    // One frame passes after the click so that the field has the focus before the keys arrive, and
    // two more let the edit reach the text.
    gui.click(at, view());
    frames(1);
    gui.type_text(typed);
    frames(2);
  }

  void pick(std::string_view shown, std::string_view entry) {
    click(shown);
    frames(1);
    click(entry, ImGuiMouseButton_Left, true);
    frames(2);
  }

  bool has_line(std::string_view line) const {
    // The newlines on both sides make this a match of the whole line: "beep 0 0 1" is not found in
    // "beep 0 0 1 glide 3". The first line of a text can never match.
    return text().find("\n" + std::string(line) + "\n") != std::string::npos;
  }
};

TEST_F(InspectorPanel, WithNothingSelectedItAsksForAClick) {
  open(one_note);
  EXPECT_TRUE(shows("Click a note, layer, or sound to edit."));
  EXPECT_FALSE(shows("Delete clip"));
}

TEST_F(InspectorPanel, AGlideDraggedToThreeWritesTheRampAndBackToZeroEmptiesIt) {
  open(one_note);
  select(0, ClipRef::note(0));
  // A note without pitch movement keeps its ease toggles' room, idle.
  const std::string flat = text();
  click("ease in");
  EXPECT_EQ(text(), flat) << "a note without pitch movement has idle ease toggles";
  // Twelve pixels give a glide of 3, a quarter of a semitone for each pixel, so the same way back
  // ends at exactly 0.
  drag_sideways(field_after("glide"), 12.0f);
  EXPECT_TRUE(has_line("beep 0 0 1 glide 3")) << text();
  const auto curve = reread().layers.at(0).notes.at(0).pitch_curve();
  ASSERT_EQ(curve.size(), 2u);
  EXPECT_EQ(curve[0].curve, song::CurveShape::ease());
  EXPECT_EQ(curve[1].y, 3.0f);
  EXPECT_TRUE(shows("ease in"));
  drag_sideways(field_after("glide"), -12.0f);
  // At 0 the curve loses its points instead of keeping a flat ramp, so the word glide goes from
  // the line too.
  EXPECT_TRUE(has_line("beep 0 0 1")) << text();
  EXPECT_TRUE(reread().layers.at(0).notes.at(0).pitch_curve().empty());
}

TEST_F(InspectorPanel, AVolumeRampOfPointFourIsWrittenAndBackToOneEmptiesIt) {
  open(one_note);
  select(0, ClipRef::note(0));
  // Sixty pixels take off 0.6, a hundredth for each, so the ramp ends at 0.4. At 1, the neutral
  // volume, the curve is emptied.
  drag_sideways(field_after("vol ramp"), -60.0f);
  EXPECT_TRUE(has_line("beep 0 0 1 vol-ramp 0.4")) << text();
  drag_sideways(field_after("vol ramp"), 60.0f);
  EXPECT_TRUE(has_line("beep 0 0 1")) << text();
  EXPECT_TRUE(reread().layers.at(0).notes.at(0).volume_curve().empty());
}

TEST_F(InspectorPanel, ANewDurationScalesEveryPieceOfTheNote) {
  open(one_note, [](edit_song::Song& model) {
    song::Note& note = model.layers.at(0).notes.edit().at(0);
    // The pieces last 0.5, 0.5 and 1, together 2. Typing 4 doubles each of them, and the checks
    // below read the result back from the text.
    note.set_segments({{2.0f, 0.5f}, {-2.0f, 0.5f}});
    note.last_segment.duration = 1.0f;
  });
  select(0, ClipRef::note(0));
  type_number(field_after("duration"), "4");
  const song::Note note = reread().layers.at(0).notes.at(0);
  ASSERT_EQ(note.segments().size(), 2u);
  EXPECT_EQ(note.segments()[0].duration, 1.0f);
  EXPECT_EQ(note.segments()[1].duration, 1.0f);
  EXPECT_EQ(note.last_segment.duration, 2.0f);
}

TEST_F(InspectorPanel, ASingingSoundFillsLaIntoEmptyLyricsOnly) {
  open(band, sing);
  select(1, ClipRef::note(2));
  // The note has no lyric, so giving it a voiced sound writes "la"; without one there would be
  // nothing to sing.
  pick("beep", "choir");
  EXPECT_EQ(reread().layers.at(1).notes.at(2).text(), "la");
  select(1, ClipRef::note(0));
  pick("beep", "choir");
  EXPECT_EQ(reread().layers.at(1).notes.at(0).text(), "ka") << "a lyric stays";
  // Here the lyrics belong to the motif and not to the placement, so the change goes into "riff"
  // itself: "ta" stays and the empty second note gets "la".
  select(1, ClipRef::motif_instance(0));
  pick("beep", "choir");
  const edit_song::Song sung = reread();
  const auto& riff = sung.motifs.at("riff");
  EXPECT_EQ(riff.at(0).text(), "ta");
  EXPECT_EQ(riff.at(1).text(), "la") << "every empty lyric of the placed motif";
}

TEST_F(InspectorPanel, AnOverrideEmptiedByTheUserIsRemovedAtTheFramesEnd) {
  open(band, sing);
  select(1, ClipRef::motif_instance(0));
  EXPECT_TRUE(shows("Overrides"));
  EXPECT_TRUE(shows("note 1"));
  // The cross clears the pitch, the only value this override had. What is left changes nothing, so
  // the whole override goes and the heading with it.
  click("\u00d7");
  frames();
  EXPECT_TRUE(reread().layers.at(1).motifs.at(0).overrides.empty()) << text();
  EXPECT_FALSE(shows("Overrides"));
}

TEST_F(InspectorPanel, TheSmallestClipOfTheSelectionIsEdited) {
  open("# Songs\n\n## tune\n@layer a\n@layer b\n@layer c\n@layer d\n\n# Layers\n\n## a\nbeep 0 0 1\n\n"
       "## b\nbeep 0 0 1\nbeep 1 0 1\nbeep 2 0 1\nsubtrack a 4\n\n## c\nbeep 0 0 1\n\n## d\nbeep 0 0 1\n\n"
       "# Sounds\n\n## beep\nsine 1\n");
  // Clips compare by layer first, so layer 1 comes before layer 3. Within layer 1 the note comes
  // before the subtrack although its index is higher, which makes note 2 of layer 1 the one that
  // is edited.
  app.selection = Selection{Selection::Clips{{{3, ClipRef::note(0)}, {1, ClipRef::subtrack_instance(0)},
                                              {1, ClipRef::note(2)}}}};
  frames();
  EXPECT_TRUE(shows("Editing the first of 3 selected clips"));
  type_number(field_after("pitch"), "7");
  const edit_song::Song model = reread();
  EXPECT_EQ(model.layers.at(1).notes.at(2).pitch, 7.0f);
  // The other notes keep their pitch: an edit goes to one clip even while three are selected.
  EXPECT_EQ(model.layers.at(1).notes.at(0).pitch, 0.0f);
  EXPECT_EQ(model.layers.at(3).notes.at(0).pitch, 0.0f);
}

TEST_F(InspectorPanel, AHostileDocumentShownForAHundredFramesIsLeftAsItWas) {
  open(band, [](edit_song::Song& model) {
    auto& notes = model.layers.at(1).notes.edit();
    // The values are of two kinds: some are not finite, others are finite but lie outside what the
    // fields allow. A field that clamped or rounded on drawing would write them back and change
    // the text.
    notes.at(0).pitch = nan;
    notes.at(0).start = inf;
    notes.at(0).volume = 1e30f;
    notes.at(1).pitch = 60.0f;
    notes.at(1).last_segment.duration = 100.0f;
    notes.at(2).set_volume_curve({{0.0f, 1.0f}, {1.0f, inf}});
    auto& placement = model.layers.at(1).motifs.at(0);
    placement.transpose = nan;
    placement.start = -inf;
    // The trim reaches far past the motif's two notes, so drawing it must not index by its bounds.
    placement.trim = song::TrimRange{7, 1000000};
    song::NoteOverride change;
    change.index = 0;
    change.pitch = inf;
    change.volume = nan;
    placement.overrides.push_back(change);
    // An override that changes nothing is added too; showing the placement must not set off the
    // clean-up that follows an edit.
    placement.overrides.push_back(song::NoteOverride{});
    model.layers.at(1).subtracks.at(0).transpose = 1e30f;
    model.layers.at(1).subtracks.at(0).start = nan;
  });
  // The text and the history are noted after loading, so the comparison covers only what the
  // hundred frames do.
  const std::string before = text();
  const std::size_t cursor = app.history.cursor();
  const std::size_t entries = app.history.entries().size();
  const ClipRef clips[] = {ClipRef::note(0), ClipRef::note(1), ClipRef::note(2), ClipRef::motif_instance(0),
                           ClipRef::subtrack_instance(0)};
  // Five clips with twenty frames each, so that every kind of clip is drawn many times over.
  for (const ClipRef clip : clips) {
    app.selection = Selection::clip(1, clip);
    frames(20);
  }
  EXPECT_EQ(text(), before);
  EXPECT_FALSE(app.doc.document.modified);
  EXPECT_EQ(app.history.cursor(), cursor);
  EXPECT_EQ(app.history.entries().size(), entries);
}

TEST_F(InspectorPanel, EachFieldEditIsOneUndoStepThatUndoGivesBack) {
  open(one_note);
  // Undo gives back the selection of the state before the edit too: the note is
  // selected again for each edit.
  const auto edit = [&](const std::function<void()>& gesture) {
    select(0, ClipRef::note(0));
    const std::string before = text();
    const std::size_t cursor = app.history.cursor();
    gesture();
    EXPECT_NE(text(), before);
    // A drag changes the value over several frames, yet it too has to count as a single step.
    EXPECT_EQ(app.history.cursor(), cursor + 1);
    app.undo();
    frames();
    EXPECT_EQ(text(), before);
  };
  edit([&] { type_number(field_after("pitch"), "5"); });
  edit([&] { drag_sideways(field_after("start"), 40.0f); });
  edit([&] { drag_sideways(field_after("glide"), 12.0f); });
}

TEST_F(InspectorPanel, NaNAndInfinityTypedIntoAnyFieldChangeNothing) {
  open(band, sing);
  struct Field {
    ClipRef clip;
    std::string_view label;
  };
  const Field fields[] = {
      {ClipRef::note(0), "pitch"},           {ClipRef::note(0), "start"},     {ClipRef::note(0), "duration"},
      {ClipRef::note(0), "glide"},           {ClipRef::motif_instance(0), "transpose"},
      {ClipRef::motif_instance(0), "pitch"},  // the override's optional field
      {ClipRef::subtrack_instance(0), "at"},
  };
  for (const Field& field : fields) {
    // The number 1e400 is beyond the largest double, about 1.8e308, so it stands for no finite
    // value although it is written like one.
    for (const std::string_view typed : {"nan", "inf", "-inf", "1e400"}) {
      SCOPED_TRACE(std::string(field.label) + " " + std::string(typed));
      // Each attempt selects the clip again and takes a new baseline, so that one which did write
      // something is reported under its own label and text.
      select(1, field.clip);
      const std::string before = text();
      const std::size_t cursor = app.history.cursor();
      type_number(field_after(field.label), typed);
      EXPECT_EQ(text(), before);
      EXPECT_EQ(app.history.cursor(), cursor);
    }
  }
}

TEST_F(InspectorPanel, AHugeTypedNumberIsClampedToTheFieldsRange) {
  open(one_note);
  select(0, ClipRef::note(0));
  // Unlike infinity, a huge finite number is accepted and brought to the nearest bound: 48 for the
  // pitch here, and 0 for the negative volume below.
  type_number(field_after("pitch"), "1e30");
  EXPECT_EQ(reread().layers.at(0).notes.at(0).pitch, 48.0f);
  type_number(field_after("volume"), "-1e30");
  EXPECT_EQ(reread().layers.at(0).notes.at(0).volume, 0.0f);
}

TEST_F(InspectorPanel, TypingIntoOneLyricNeverReachesAnotherNote) {
  open(band, sing);
  select(1, ClipRef::note(0));
  type_text(find_text(gui.draw_data(), "ka")->centre(), "x");
  edit_song::Song model = reread();
  // The check asks only that the lyric changed, because the place of the new letter depends on
  // where the click put the cursor.
  EXPECT_NE(model.layers.at(1).notes.at(0).text(), "ka");
  EXPECT_EQ(model.layers.at(1).notes.at(1).text(), "lo");
  const std::string first = model.layers.at(1).notes.at(0).text();

  // The field still holds the keys when the selection moves to the other note.
  app.selection = Selection::clip(1, ClipRef::note(1));
  // There is no click before this key, so it goes to the field that still has the focus. That
  // field belonged to the first note, and neither note may take the letter.
  gui.type_text("y");
  frames(3);
  model = reread();
  EXPECT_EQ(model.layers.at(1).notes.at(0).text(), first);
  EXPECT_EQ(model.layers.at(1).notes.at(1).text(), "lo");
}

TEST_F(InspectorPanel, TypingIntoALyricNeverReachesAnotherTab) {
  // Both tabs get the same text and later the same selection, so the lyric fields differ only in
  // the document they belong to.
  open(band, sing, "other.track");
  const std::string other_before = text();
  // Opening the second file makes it the live document and leaves the first in its tab.
  open(band, sing);
  select(1, ClipRef::note(0));
  type_text(find_text(gui.draw_data(), "ka")->centre(), "x");
  // The text is kept after the first letter, to prove later that the second letter did not arrive
  // in this tab either.
  const std::string edited = text();
  // The lyric field holds the keys while the other tab becomes the live one.
  const auto other = app.find_document(scratch / "other.track");
  ASSERT_TRUE(other);
  app.activate_document(*other);
  app.selection = Selection::clip(1, ClipRef::note(0));
  gui.type_text("y");
  frames(3);
  EXPECT_EQ(text(), other_before);
  const auto first = app.find_document(scratch / "song.track");
  ASSERT_TRUE(first);
  app.activate_document(*first);
  frames();
  EXPECT_EQ(text(), edited);
}

TEST_F(InspectorPanel, ALyricWithACharacterBeyondTheFieldIsReadOnlyAndKeptIntact) {
  open(band, [](edit_song::Song& model) {
    sing(model);
    // This character lies beyond U+FFFF, more than ImGui's default 16-bit character holds. An
    // editable field would lose it and write the loss back.
    model.layers.at(1).notes.edit().at(0).set_text("\U0001F600la");
  });
  select(1, ClipRef::note(0));
  type_text(find_text(gui.draw_data(), "la")->centre(), "x");
  EXPECT_EQ(reread().layers.at(1).notes.at(0).text(), "\U0001F600la");
  // Editing the pitch writes the note's line again, lyric included, which is where a damaged copy
  // would show.
  type_number(field_after("pitch"), "5");
  const edit_song::Song model = reread();
  EXPECT_EQ(model.layers.at(1).notes.at(0).pitch, 5.0f);
  EXPECT_EQ(model.layers.at(1).notes.at(0).text(), "\U0001F600la") << "written back byte for byte";
}

TEST_F(InspectorPanel, EditNotesInSheetAndDoneMoveTheEditingWithoutWriting) {
  open(band, sing);
  select(1, ClipRef::motif_instance(0));
  const std::string before = text();
  click("Edit notes in sheet");
  // The subject names the placement by layer 1 and motif instance 0, the same clip that is
  // selected.
  const SheetSubject placement{SheetSubject::Instance{1, 0}};
  EXPECT_EQ(app.active_sheet_subject, placement);
  // The button only asks for the sheet to be brought forward. The request is still waiting here,
  // as the fixture draws nothing but the inspector.
  EXPECT_EQ(app.pending_panel_focus, (panels::PanelKind{panels::PanelKind::Sheet{placement}}));
  frames();
  EXPECT_TRUE(shows("Done editing"));
  click("Done editing");
  // Done puts the subject back to its default, and the text is compared once more because both
  // buttons change only what is being edited.
  EXPECT_EQ(app.active_sheet_subject, SheetSubject{});
  EXPECT_EQ(text(), before);
}

TEST_F(InspectorPanel, ThePlacementLyricEditsTheOverrideOfTheSelectedNote) {
  open(band, sing);
  select(1, ClipRef::motif_instance(0));
  click("Edit notes in sheet");
  // The lyric field needs exactly one selected note of the placement: this pair names its row and
  // note 0.
  app.sheet_selection = {{sheet_ops::instance_row, 0}};
  frames();
  EXPECT_TRUE(shows("Lyric (note 0)"));
  type_text(field_after("Lyric (note 0)"), "x");
  const edit_song::Song model = reread();
  // sing() made an override for note 1 only, so the one found for note 0 must come from the
  // typing.
  const song::NoteOverride* change = song::find_override(model.layers.at(1).motifs.at(0).overrides, 0);
  ASSERT_NE(change, nullptr);
  ASSERT_TRUE(change->text);
  EXPECT_NE(*change->text, "ta");
  EXPECT_EQ(model.motifs.at("riff").at(0).text(), "ta") << "the motif's own note keeps its lyric";
  // With two notes selected there is no single lyric to edit, so the field goes away.
  app.sheet_selection = {{sheet_ops::instance_row, 0}, {sheet_ops::instance_row, 1}};
  frames();
  EXPECT_FALSE(shows("Lyric (note"));
}

TEST_F(InspectorPanel, TheSoundButtonSelectsTheSound) {
  open(band, sing);
  select(1, ClipRef::note(0));
  click("\u00bb");
  EXPECT_EQ(app.selection, (Selection{Selection::Sound{"beep"}}));
  // The sound becomes both the selection and the chosen sound.
  EXPECT_EQ(app.chosen_sound, "beep");
}

TEST_F(InspectorPanel, MovingAClipToAnotherLayer) {
  open(band, sing);
  select(1, ClipRef::note(2));
  // Layer "lead" holds one note already, so the moved note is appended as note 1 and the selection
  // follows it there.
  pick("band", "lead");
  EXPECT_EQ(reread().layers.at(0).notes.size(), 2u);
  EXPECT_EQ(reread().layers.at(1).notes.size(), 2u);
  EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::note(1)));
}

TEST_F(InspectorPanel, DeleteClip) {
  open(band, sing);
  select(1, ClipRef::subtrack_instance(0));
  EXPECT_TRUE(shows("Subtrack"));
  EXPECT_TRUE(shows("(each note's own)"));
  EXPECT_TRUE(shows("(host's)"));
  click("Delete clip");
  EXPECT_TRUE(reread().layers.at(1).subtracks.empty());
  // The selection is cleared together with the clip, or it would name a subtrack that is gone.
  EXPECT_TRUE(app.selection.is_none());
}

TEST_F(InspectorPanel, TheOwnMotifViewEditsTheOneSelectedNote) {
  open(band, sing);
  app.selection = Selection{Selection::Motif{"riff"}};
  frames();
  EXPECT_TRUE(shows("2 notes"));
  EXPECT_TRUE(shows("Edit notes in the sheet view."));
  EXPECT_TRUE(shows("Delete motif"));
  // Selecting the motif is not enough to edit a note: the sheet has to be on the same motif with
  // one note selected. Two selected notes bring the hint back.
  app.active_sheet_subject = SheetSubject{SheetSubject::Motif{"riff"}};
  app.sheet_selection = {{sheet_ops::motif_row, 1}};
  frames();
  EXPECT_FALSE(shows("Edit notes in the sheet view."));
  type_number(field_after("pitch"), "9");
  EXPECT_EQ(reread().motifs.at("riff").at(1).pitch, 9.0f);
  app.sheet_selection = {{sheet_ops::motif_row, 0}, {sheet_ops::motif_row, 1}};
  frames();
  EXPECT_TRUE(shows("Edit notes in the sheet view."));
}

TEST_F(InspectorPanel, AStaleMotifShowsNoNotesAndItsDeleteDoesNothing) {
  open(band, sing);
  // The selection names a motif the song does not have. The panel shows it as empty, and its
  // delete button leaves the text and the status alone.
  app.selection = Selection{Selection::Motif{"gone"}};
  frames();
  EXPECT_TRUE(shows("0 notes"));
  const std::string before = text();
  click("Delete motif");
  EXPECT_EQ(text(), before);
  EXPECT_FALSE(app.status);
}

TEST_F(InspectorPanel, SubtrackCandidatesAreKeptUntilTheDocumentChanges) {
  open(band, sing);
  // Only "lead" is offered: a layer cannot be placed in itself, and "lead" does not contain
  // "band".
  EXPECT_EQ(ui::inspector::subtrack_candidates(app, "band"), (std::vector<std::string>{"lead"}));
  song::SubtrackInstance placement;
  placement.layer = "band";
  app.model().layers.at(0).subtracks.push_back(placement);
  // The list is kept until the document changes, so the edit made straight in the model has to be
  // published before the next question.
  app.reserialize();
  EXPECT_TRUE(ui::inspector::subtrack_candidates(app, "band").empty()) << "lead now holds band";
  // "band" has held "lead" from the start, so placing it in "lead" would close a circle.
  EXPECT_EQ(ui::inspector::subtrack_candidates(app, "lead"), (std::vector<std::string>{}));
}

class ImportedItems : public InspectorPanel {
 protected:
  void SetUp() override {
    // The library is written first, because loading the main file resolves the import. The layer,
    // the sound and the motif are all defined there, and the main file only names the layer.
    scratch.write("lib.track", "# Layers\n\n## shared\nbeep 0 0 1\n\n# Sounds\n\n## beep\nsine 1\n\n"
                               "# Motifs\n\n## hook\n0 0 1\n");
    io::load_path(app, scratch.write("main.track", "@import lib.track\n\n# Songs\n\n## tune\n@layer shared\n"));
    ASSERT_TRUE(app.doc.handle()) << app.status.value_or("");
    // The id is kept so that tests can tell whether the live document has changed.
    main_id = app.active_document_id;
    app.status.reset();
    frames();
  }
  std::uint64_t main_id = 0;
};

TEST_F(ImportedItems, AnImportedMotifIsReadOnlyAndOpensItsOwnFile) {
  app.selection = Selection{Selection::Motif{"hook"}};
  frames();
  EXPECT_TRUE(shows("read-only; edit it in the original file"));
  EXPECT_TRUE(shows("1 notes"));
  EXPECT_FALSE(shows("Delete motif"));
  EXPECT_FALSE(shows("Name"));
  click("Open in original file");
  EXPECT_NE(app.active_document_id, main_id);
  EXPECT_EQ(app.doc.document.path, scratch / "lib.track");
  // The selection and the sheet subject go along to the opened file, so the same motif is in view
  // there and can now be edited.
  EXPECT_EQ(app.selection, (Selection{Selection::Motif{"hook"}}));
  EXPECT_EQ(app.active_sheet_subject, (SheetSubject{SheetSubject::Motif{"hook"}}));
  frames();
  EXPECT_TRUE(shows("Delete motif")) << "the file defines the motif itself";
}

TEST_F(ImportedItems, AMissingOriginalFileIsReportedAndChangesNothing) {
  app.selection = Selection{Selection::Motif{"hook"}};
  frames();
  const auto lib = app.find_document(scratch / "lib.track");
  ASSERT_TRUE(lib);
  // The library is among the open documents already. It is closed first, so that the button has to
  // go to the file on disk.
  app.close_document(*lib);
  std::filesystem::remove(scratch / "lib.track");
  click("Open in original file");
  EXPECT_EQ(app.status, "original file not found: lib.track");
  // The failure leaves the main document live and says in the status which file was missing.
  EXPECT_EQ(app.active_document_id, main_id);
}

TEST_F(ImportedItems, AFailedOpenOfTheOriginalFileChangesNothing) {
  app.selection = Selection{Selection::Motif{"hook"}};
  app.active_sheet_subject = SheetSubject{};
  frames();
  const auto lib = app.find_document(scratch / "lib.track");
  ASSERT_TRUE(lib);
  app.close_document(*lib);
  // The byte 0xFF never occurs in UTF-8, so the file exists but cannot be read as text.
  scratch.write("lib.track", "\xff\xfe not text");
  click("Open in original file");
  ASSERT_TRUE(app.status);
  EXPECT_TRUE(app.status->starts_with("Open failed: ")) << *app.status;
  // The live document, the selection, the sheet subject and the panel focus are all checked,
  // because a successful open changes them and a failed one must not do so halfway.
  EXPECT_EQ(app.active_document_id, main_id);
  EXPECT_EQ(app.selection, (Selection{Selection::Motif{"hook"}}));
  EXPECT_EQ(app.active_sheet_subject, SheetSubject{});
  EXPECT_FALSE(app.pending_panel_focus);
}

TEST_F(ImportedItems, AClipOfAnImportedLayerIsReadOnly) {
  select(0, ClipRef::note(0));
  EXPECT_TRUE(shows("read-only; edit it in the original file"));
  const std::string before = text();
  // Typing, dragging and the delete button are three separate ways to an edit, and each has to be
  // held off.
  type_number(field_after("pitch"), "5");
  drag_sideways(field_after("start"), 40.0f);
  click("Delete clip");
  EXPECT_EQ(text(), before);
  // The model is checked as well, since the main file only names the layer and its text might not
  // show a changed note.
  EXPECT_EQ(app.model().layers.at(0).notes.at(0).pitch, 0.0f);
}

}  // namespace
}  // namespace tavrin::test
